/*
 * Answers look-ups over the main window's song library and song queue, and builds queue records.
 * Songs are found by their own file name: an exact match first, else the earliest match in any
 * case. QueueSong joins FindSongByName, SongIdOf and LibraryPathOf into a record and a queue-list
 * entry. CountQueuedForClient reads the record's client column back for the command handlers to
 * compare with the setup limit. All calls reach TaMain's state through forms_, so the main window
 * must exist first.
 */
#include "server/data_module.h"

#include <QListWidget>

#include "common/column_width.h"
#include "common/song.h"
#include "common/song_record.h"
#include "common/text_helpers.h"
#include "platform/ascii.h"
#include "platform/qt/text_edge.h"
#include "platform/widgets/status_panels.h"
#include "server/main_window.h"

namespace sonhall {
namespace {

// The columns are 1-based. The client name starts at 7, after the 6-character song number, and is
// 40 wide; the path is 140 wide, giving 6+40+140 = 186 characters.
constexpr std::int32_t kClientColumn = 7, kClientWidth = 40, kPathWidth = 140;

}  // namespace

TaDm::TaDm(ServerForms& forms) : forms_(forms) {
    DataModuleCreate();
}

void TaDm::DataModuleCreate() {
    LibraryCount = 0;
}

std::string TaDm::LibraryPathOf(std::string_view line) {
    if (line.empty())
        return {};
    return kv::Trim(kv::UpperCase(kv::RecordPath(line)));
}

std::string TaDm::SongIdOf(std::string_view line) {
    if (line.empty())
        return {};
    // Upper-cased and trimmed, the form that queue records and SongTitleById compare.
    return kv::Trim(kv::UpperCase(kv::Copy(line, 1, 6)));
}

std::string TaDm::SongTitleById(std::string_view id) const {
    if (id.empty())
        return {};
    // A linear scan: the first record whose first six characters equal id wins, and its title is
    // the 30 characters from column 7.
    for (const kv::Song& song : forms_.aMain->SongLibrary)
        if (kv::Copy(song.record, 1, 6) == id)
            return kv::Copy(song.record, 7, 30);
    return {};
}

std::int32_t TaDm::FindSongByName(std::string_view name, size_t end) const {
    const std::vector<kv::Song>& library = forms_.aMain->SongLibrary;
    end = std::min(end, library.size());
    // Compared with each song's own file name, never its record's path, which may be cut.
    const auto find = [&](std::string_view key) -> std::int32_t {
        // first holds the earliest case-insensitive match while the loop keeps looking for an
        // exact one, which wins wherever it stands.
        std::int32_t first = -1;
        for (size_t i = 0; i < end; ++i) {
            const std::string_view own = kv::OwnFileName(library[i]);
            if (own == key)
                return static_cast<std::int32_t>(i);
            if (first < 0 && platform::ascii::equalsNoCase(own, key))
                first = static_cast<std::int32_t>(i);
        }
        return first;
    };
    // Trailing blanks are never a listed name's own (it ends in ".mp3"); leading ones may be.
    const std::string asItStands = kv::TrimRight(name);
    if (asItStands.empty())
        return -1;
    const std::int32_t found = find(asItStands);
    if (found >= 0)
        return found;
    const std::string trimmed = kv::Trim(asItStands);
    // For " a.mp3  " the first try uses " a.mp3", and "a.mp3" is tried only if that fails; a name
    // already trimmed is not searched twice.
    return trimmed.size() == asItStands.size() || trimmed.empty() ? -1 : find(trimmed);
}

std::int32_t TaDm::FindLibraryIndex(std::string_view name) const {
    return FindSongByName(name, forms_.aMain->SongLibrary.size());
}

std::int32_t TaDm::CountQueuedForClient(std::string_view name) {
    std::int32_t count = 0;
    for (const QueuedSong& song : forms_.aMain->SongQueue)
        if (kv::Trim(kv::Copy(song.record, kClientColumn, kClientWidth)) == name)
            ++count;
    // Every count also refreshes the queue status panel.
    forms_.aMain->UpdateQueueStatus();
    return count;
}

std::string TaDm::QueueClientOf(std::string_view clientName) {
    // Built like QueueSong's client column, then trimmed, so it matches what CountQueuedForClient
    // reads back.
    return kv::Trim(kv::PadRight(kv::UpperCase(kv::Trim(clientName)), kClientWidth, " "));
}

bool TaDm::QueueSong(std::string_view fileName, std::string_view clientName) {
    TaMain& main = *forms_.aMain;
    const std::string client = kv::PadRight(kv::UpperCase(kv::Trim(clientName)), kClientWidth, " ");
    bool queued = false;
    // While a scan runs the count is 0; the first line is still looked at.
    const std::int32_t i =
        FindSongByName(fileName, static_cast<size_t>(std::max<std::int32_t>(LibraryCount, 1)));
    if (i >= 0) {
        const kv::Song& song = main.SongLibrary[static_cast<size_t>(i)];
        const std::string path = LibraryPathOf(song.record);
        const std::string id = SongIdOf(song.record);
        // The file to play travels beside the record, so a path cut at 140 columns still plays.
        main.SongQueue.push_back({id + client + kv::PadRight(path, kPathWidth, " "), song.file});
        main.ListBox1->addItem(platform::latin1(id + " (" + kv::Trim(client) + ") ") +
                               platform::fileName(path));
        queued = true;
    }
    main.UpdateQueueStatus();
    return queued;
}

void TaDm::ShowStatus(std::string_view text) {
    platform::widgets::StatusPanels* bar = forms_.aMain->StatusBar1;
    // Panel 0 takes messages; repaint draws it at once instead of at the event loop's next turn.
    bar->SetText(0, text);
    bar->repaint();
}

int TaDm::ColumnWidthFor(std::string_view text, int width) {
    return kv::FitColumnWidth(text, width);
}

}  // namespace sonhall
