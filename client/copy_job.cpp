/*
 * Copies songs' own files into one folder and records for each resolved target which source this
 * job wrote there. A different source aimed at a target already written is refused, while the same
 * source again counts as copied. Each failure is caught per song, counted and listed, and the loop
 * goes on. CopyFailureText then turns the resulting CopyOutcome into a single message.
 */
#include "client/copy_job.h"

#include <exception>
#include <map>
#include <optional>
#include <stdexcept>

#include "common/song_record.h"

namespace sonpad {

CopyOutcome CopySongFiles(const std::vector<SongFile>& songs, std::string_view folder,
                          const std::function<void(size_t, const SongFile&)>& starting,
                          const std::function<void(size_t)>& finished) {
    namespace files = platform::files;
    CopyOutcome outcome;
    // The files written so far, as the disk names them, with the file copied there.
    struct Written {
        std::optional<files::FileIdentity> source;
        std::string name;
    };
    // The key is the resolved target name, so two targets that resolve to the same disk file, such
    // as case twins, share one entry.
    std::map<std::string, Written> written;
    for (size_t i = 0; i < songs.size(); ++i) {
        const SongFile& song = songs[i];
        if (starting)
            starting(i, song);
        try {
            const files::Name& source = song.source;
            // An empty source is treated as not found without asking the disk for an identity.
            const std::optional<files::FileIdentity> from =
                source.text().empty() ? std::nullopt : files::identityOf(source);
            if (!from) {
                const std::string name = source.text().empty() ? song.shownName : source.text();
                outcome.notFound.push_back(name);
                // The throw is caught below, so the song counts as failed and finished still runs
                // for it.
                throw std::runtime_error("Cannot copy " + name + ": the file is not there");
            }
            // The song's own name in the folder: that file where it exists, else its case twin.
            const files::Name target = files::Name::fromOutside(std::string(folder) + "/" +
                                                                kv::ExtractFileName(source.text()));
            const std::string lands = files::resolve(target);
            const auto done = written.find(lands);
            // This identity check comes before the look-up in written, so a file whose target
            // already is itself is counted as copied without any write.
            if (from == files::identityOf(target)) {
                ++outcome.copied;  // already where it should be
            } else if (done == written.end()) {
                files::copyFile(source, target.text());
                written.emplace(lands, Written{from, source.text()});
                ++outcome.copied;
            } else if (from == done->second.source) {
                ++outcome.copied;  // already there, also when reached through another folder
            } else {
                outcome.notOverwritten.push_back(source.text());
                throw std::runtime_error("Cannot copy " + source.text() + " to " + lands +
                                         ": this job already copied " + done->second.name +
                                         " there");
            }
        } catch (const std::exception& e) {
            // The post-increment compares the old count, so only the first failure's message is
            // kept.
            if (outcome.failed++ == 0)
                outcome.firstFailure = e.what();
        }
        if (finished)
            finished(i);
    }
    return outcome;
}

std::string CopyFailureText(const CopyOutcome& outcome) {
    if (outcome.failed == 0)
        return {};
    // For example, 3 failures and 7 copies give "3 of 10 songs could not be copied", and a total
    // of 1 gives "song".
    const int total = outcome.copied + outcome.failed;
    std::string text = std::to_string(outcome.failed) + " of " + std::to_string(total) +
                       (total == 1 ? " song" : " songs") +
                       " could not be copied. The first failure: " + outcome.firstFailure;
    // Appends a heading and one quoted name per line, or nothing at all for an empty list.
    const auto list = [&text](const char* heading, const std::vector<std::string>& names) {
        if (names.empty())
            return;
        text += std::string("\n\n") + heading;
        for (const std::string& name : names)
            text += "\n\"" + name + "\"";
    };
    list("Not found:", outcome.notFound);
    list("Not copied over a file of the same name copied before:", outcome.notOverwritten);
    return text;
}

}  // namespace sonpad
