// Playlist files and the copy of songs: the file format, Save List and Load List through the
// scripted dialogs, and the copy job over real folders.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "client/playlist_file.h"
#include "client/setup_window.h"
#include "client/windows/copy_file_window.h"
#include "common/text_helpers.h"
#include "platform/files.h"
#include "platform/widgets/gauge.h"
#include "tests/client/selection_fixture.h"
#include "tests/support/killed_save.h"

namespace client_testing {
namespace {

using Kind = testing_support::FakeDialogs::Kind;
using Lines = std::vector<std::string>;

// The end of a line is trimmed; its start may be a file name's own blanks.
TEST(PlaylistFile, LinesEndAtCrLfLoneCrOrLoneLfAndAreTrimmedAtTheirEnd) {
    // Each case pairs raw file text with the entries expected; for example "A\r\r\nB" gives "A",
    // "", "B", because the lone CR ends "A" and the CRLF right after it ends an empty line.
    struct Case {
        const char* text;
        Lines lines;
    } cases[] = {
        {"A.MP3\r\nB.MP3\r\n", {"A.MP3", "B.MP3"}},
        {"A.MP3\rB.MP3", {"A.MP3", "B.MP3"}},
        {"A.MP3\nB.MP3\n", {"A.MP3", "B.MP3"}},
        {"A\r\n\r\nB\r\n", {"A", "", "B"}},
        {"A\r\r\nB", {"A", "", "B"}},
        {"A\n\rB", {"A", "", "B"}},
        {"  a b.mp3 \t\x01\r\n", {"  a b.mp3"}},
        {"", {}},
        {"\r\n", {""}},
    };
    // The raw text is printed with any failure, so a case that differs only in control characters
    // can still be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(sonpad::playlist::SplitEntries(c.text), c.lines)
            << testing::PrintToString(c.text);
}

// "b.mp3" and "B.MP3" become one "B.MP3", as do "a.mp3" and "A.MP3". The blank inside "c d.mp3"
// stays, and every entry, the last one included, ends in CRLF. An empty list gives an empty text,
// not a lone CRLF.
TEST(PlaylistFile, TextIsUpperCaseSortedOnceEachWithCrLf) {
    EXPECT_EQ(sonpad::playlist::TextFor({"b.mp3", "A.MP3", "a.mp3", "c d.mp3", "B.MP3"}),
              "A.MP3\r\nB.MP3\r\nC D.MP3\r\n");
    EXPECT_EQ(sonpad::playlist::TextFor({}), "");
}

// A folder the test cannot write into, whoever runs it (the superuser ignores mode bits).
class UnwritableFolder {
  public:
    // Mode 0555 leaves read and search but no write. The superuser is not stopped by mode bits, so
    // as root "/proc" is used instead.
    explicit UnwritableFolder(const testing_support::TempDir& dir) {
        if (::geteuid() == 0) {
            path_ = "/proc";
        } else {
            path_ = dir.mkdir("locked");
            ::chmod(path_.c_str(), 0555);
        }
    }
    // Write permission is given back so the temporary folder can be deleted. "/proc" was never
    // changed and is left alone.
    ~UnwritableFolder() {
        if (path_ != "/proc")
            ::chmod(path_.c_str(), 0755);
    }
    // Drops a trailing slash, if there is one, so callers can append "/NEW.PLY" without doubling
    // it.
    std::string path() const {
        return path_.back() == '/' ? path_.substr(0, path_.size() - 1) : path_;
    }

  private:
    std::string path_;
};

// Every name in the folder, hidden ones too, sorted.
Lines AllNames(const std::string& folder) {
    Lines names;
    // directory_iterator never yields "." or "..", but it does yield dot files, which is how
    // leftovers and hidden user files show up in the comparisons.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted before they are compared with
    // literal lists.
    std::sort(names.begin(), names.end());
    return names;
}

class PlaylistFilesTest : public SelectionTest {
  protected:
    void SetUp() override {
        SelectionTest::SetUp();
        // Both dialogs and the setup field start in "lists", which is why the tests check the
        // dialog options against that folder.
        songSel().SaveDialogFolder = songSel().OpenDialogFolder = Entry("lists");
        setup().Edit2->setText(QString::fromStdString(Entry("lists")));
        dir.mkdir("lists");
    }
    // The open dialog is scripted to answer with `path` before the Load click asks it.
    void Load(const std::string& path) {
        dialogs.expectOpenFile(path);
        songSel().btnLoadClick();
    }
};

TEST_F(PlaylistFilesTest, LoadTakesKnownLinesInFileOrderAndNamesEachUnknownOne) {
    AddSong("/MUSIC/A/SONG.MP3", "First of two");
    AddSong("/MUSIC/B/SONG.MP3", "Second of two");
    for (const char* name : {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN"})
        AddSong(std::string("/MUSIC/") + name + ".MP3", name);
    // The file mixes CRLF, lone LF and lone CR endings. It has a blank-padded lower-case name, a
    // name the library lacks, an empty line and "SONG.MP3", which two library songs share.
    const std::string path =
        dir.write("lists/rock.ply",
                  "SEVEN.MP3\r\n  one.mp3  \nTWO.MP3\rMISSING.MP3\r\nSONG.MP3\r\n\r\nTHREE.MP3\r\n"
                  "FOUR.MP3\r\nFIVE.MP3\r\nSIX.MP3\r\n");
    // One message comes for each line that matches no song, in file order, the empty line
    // included.
    dialogs.expectOpenFile(path)
        .expectMessage("Song \"MISSING.MP3\" not loaded!")
        .expectMessage("Song \"\" not loaded!");
    songSel().btnLoadClick();
    EXPECT_EQ(dialogs.pending(), 0u);
    // The padded " one.mp3 " still loads ONE. "SONG.MP3" loads only the first library song of that
    // name, so eight of the ten lines become rows.
    EXPECT_EQ(Column(1),
              (Lines{"SEVEN", "ONE", "TWO", "First of two", "THREE", "FOUR", "FIVE", "SIX"}));
    // The caption is the upper-cased file name with the number of rows loaded.
    EXPECT_EQ(Caption(), "  ROCK.PLY (8)  ");
    EXPECT_TRUE(CaptionBold());
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, false}));
    const platform::FileDialogOptions& asked = dialogs.lastFileOptions();
    EXPECT_EQ(asked.folder, dir / "lists/");  // the stored folder as the disk spells it
    EXPECT_EQ(asked.filter, "Playlists (*.PLY);;All Files (*.*)");
    EXPECT_EQ(asked.defaultExtension, "PLY");

    // The next save proposes the loaded file.
    dialogs.expectSaveFile(std::nullopt);
    // The save dialog is cancelled, but its options still record the name it proposed.
    songSel().btnSaveClick();
    EXPECT_EQ(dialogs.lastFileOptions().fileName, path);
    EXPECT_EQ(dialogs.lastFileOptions().folder, dir / "lists/");
    // After Clear it proposes nothing.
    dialogs.expectConfirm(true).expectSaveFile(std::nullopt);
    songSel().btnClearClick();
    songSel().AddToSelection("000001");
    songSel().btnSaveClick();
    EXPECT_EQ(dialogs.lastFileOptions().fileName, "");
}

TEST_F(PlaylistFilesTest, SaveThenLoadGivesTheFilesSortedOrderWithoutDuplicates) {
    const std::string b = AddSong("/MUSIC/A/B.MP3", "Bee");
    const std::string a = AddSong("/MUSIC/A/A.MP3", "Ay");
    const std::string a2 = AddSong("/MUSIC/OTHER/A.MP3", "Ay again");
    // B is added twice and the two A.MP3 songs come from different folders. The file still holds
    // each upper-case name once.
    for (const std::string& song : {b, a, b, a2})
        songSel().AddToSelection(song);
    dir.write("lists/party.ply", "old\r\n");
    // The default extension is added, and names are the same whatever their case: the old
    // file is replaced without a question.
    dialogs.expectSaveFile(Entry("lists") + "party");
    songSel().btnSaveClick();
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(testing_support::readFile(dir / "lists/party.ply"), "A.MP3\r\nB.MP3\r\n");
    EXPECT_EQ(AllNames(dir / "lists"), (Lines{"party.ply"}));
    // The caption counts list rows, duplicates included (4), not the file's two lines.
    EXPECT_EQ(Caption(), "  PARTY.PLY (4)  ");
    EXPECT_EQ(main().ComboBox2->count(), 1);  // "Party.ply": one name, whatever its case

    list().clear();
    songSel().UpdateListButtons();
    // Loading "party.PLY" finds "party.ply" on disk. Of the two A.MP3 songs, only the first in
    // library order comes back.
    Load(Entry("lists") + "party.PLY");
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(Column(1), (Lines{"Ay", "Bee"}));  // the first A.MP3 of the library
    EXPECT_EQ(Caption(), "  PARTY.PLY (2)  ");
}

TEST_F(PlaylistFilesTest, AFailedSaveShowsWhyAndChangesNothing) {
    songSel().AddToSelection(AddSong("/M/A.MP3", "A"));
    // Label12 is set so there is a current playlist name that the failed save must leave in place.
    songSel().Label12->setText("ROCK.PLY");
    const UnwritableFolder locked(dir);
    // The save goes into a folder that cannot be written and must raise exactly one error naming
    // the file.
    dialogs.expectSaveFile(locked.path() + "/NEW.PLY").expectError();
    QTest::mouseClick(songSel().btnSave, Qt::LeftButton);
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_NE(dialogs.textsOf(Kind::Error).at(0).find("NEW.PLY"), std::string::npos);
    EXPECT_EQ(songSel().PlaylistName(), "ROCK.PLY");
    EXPECT_EQ(list().topLevelItemCount(), 1);
    // Nothing is left under the new name after the failure.
    EXPECT_FALSE(platform::files::fileExists(platform::files::Name(locked.path() + "/NEW.PLY")));
}

TEST_F(PlaylistFilesTest, AReadOnlyPlaylistIsKeptAndTheBoxNamesIt) {
    songSel().AddToSelection(AddSong("/M/A.MP3", "A"));
    const std::string kept = dir.write("lists/Rock.ply", "OLD.MP3\r\n");
    ::chmod(kept.c_str(), 0444);
    dialogs.expectSaveFile(Entry("lists") + "ROCK.PLY").expectError();
    QTest::mouseClick(songSel().btnSave, Qt::LeftButton);
    EXPECT_EQ(dialogs.pending(), 0u);
    const std::string text = dialogs.textsOf(Kind::Error).at(0);
    // The error names the file as it is spelled on disk, followed by ": ". Its contents and the
    // folder stay as they were, with no temporary left.
    EXPECT_NE(text.find(kept + ": "), std::string::npos) << text;
    EXPECT_EQ(testing_support::readFile(kept), "OLD.MP3\r\n");
    EXPECT_EQ(AllNames(dir / "lists"), Lines{"Rock.ply"});
    EXPECT_EQ(songSel().PlaylistName(), "");
}

TEST_F(PlaylistFilesTest, AFileThatCannotBeReadLeavesAnEmptyListUnderItsName) {
    AddSong("/M/A.MP3", "A");
    // The explicit length keeps the NUL byte and the two control bytes that follow it. A C string
    // would end at the NUL.
    const std::string binary =
        dir.write("lists/binary.ply", std::string("A.MP3\r\n\0\x01\x02", 10));
    const std::string huge = dir / "lists/huge.ply";
    // truncate makes a file one byte over kMaxFileBytes without writing its bytes.
    ASSERT_EQ(
        ::truncate(dir.write("lists/huge.ply", "").c_str(), sonpad::playlist::kMaxFileBytes + 1),
        0);
    const struct {
        std::string path;
        const char* why;
    } cases[] = {{dir / "lists/missing.ply", "missing.ply"},
                 {binary, "is not a playlist."},
                 {huge, "is too large for a playlist."},
                 {Entry("lists"), "Is a directory"}};
    for (const auto& [path, why] : cases) {
        dialogs.expectOpenFile(path).expectError();
        QTest::mouseClick(songSel().btnLoad, Qt::LeftButton);
        EXPECT_EQ(dialogs.pending(), 0u) << path;
        EXPECT_NE(dialogs.textsOf(Kind::Error).back().find(why), std::string::npos)
            << dialogs.textsOf(Kind::Error).back();
        EXPECT_EQ(list().topLevelItemCount(), 0) << path;
        // Even after a failure, the list takes the upper-cased name of the file that was asked
        // for. The Save dialog proposes that same path.
        EXPECT_EQ(songSel().PlaylistName(), kv::UpperCase(kv::ExtractFileName(path)));
        EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, true})) << path;
        EXPECT_EQ(songSel().SaveDialogFileName, path);
    }
}

// What the copy window showed: its captions and the gauge's values as it was drawn.
class CopyWatch : public QObject {
  public:
    // Both the window and its gauge report their events here, so captions, showing and painting
    // can be recorded while the copy runs.
    explicit CopyWatch(sonpad::TaCopyFile& window) : window_(window) {
        window.installEventFilter(this);
        window.Gauge1->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Empty titles are skipped, so only the per-song captions are collected.
        if (e->type() == QEvent::WindowTitleChange && !window_.windowTitle().isEmpty())
            captions.push_back(window_.windowTitle().toStdString());
        if (e->type() == QEvent::Show && watched == &window_) {
            ++shown;
            owner = window_.parentWidget();
        }
        // Progress is read on every event. A gauge paint is recorded only when its value differs
        // from the last one kept, so repaints at one value count once.
        const int progress = window_.Gauge1->Progress();
        if (e->type() == QEvent::Paint && watched == window_.Gauge1 &&
            (painted.empty() || painted.back() != progress))
            painted.push_back(progress);
        // Returning false lets every event reach its widget unchanged.
        return false;
    }
    Lines captions;
    int shown = 0;
    const QWidget* owner = nullptr;  // as it was shown
    std::vector<int> painted;

  private:
    sonpad::TaCopyFile& window_;
};

class CopyJobTest : public PlaylistFilesTest {
  protected:
    void SetUp() override {
        PlaylistFilesTest::SetUp();
        for (const char* name : {"ONE", "TWO", "THREE"}) {
            // On disk the songs end in ".mp3", while the library names them ".MP3"; the copies
            // come out with the library's spelling.
            dir.write(std::string("music/") + name + ".mp3", std::string("bytes of ") + name);
            songSel().AddToSelection(AddSong(Entry("music") + name + ".MP3", name));
        }
    }
    enum class Answer { No, Yes, YesAndFailures };
    // The confirmation must name the folder with a trailing slash and the count of three.
    // YesAndFailures also expects one error box at the end.
    void Copy(const std::string& folder, Answer answer = Answer::Yes) {
        dialogs.expectFolder(folder).expectConfirm(
            answer != Answer::No, "Copy 3 songs to \"" + folder + "/\". Are you sure?");
        if (answer == Answer::YesAndFailures)
            dialogs.expectError();
        songSel().Copysongstoanotherlocation1Click();
    }
};

TEST_F(CopyJobTest, CopiesEverySongReplacingWhatIsThereAndEndsSilently) {
    const std::string target = dir.mkdir("stick");
    // The target already holds "two.MP3", which differs from TWO.MP3 only in case and is longer
    // than the new contents.
    dir.write("stick/two.MP3", "an older two, much longer than the new one");
    sonpad::TaCopyFile& window = *program->forms().aCopyFile;
    const CopyWatch watch(window);
    Copy(dir / "stick");
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(watch.captions, (Lines{"Copy ONE.MP3", "Copy TWO.MP3", "Copy THREE.MP3"}));
    EXPECT_EQ(watch.shown, 1);
    // In front of the modal window that started the job, as its own dialog.
    EXPECT_EQ(watch.owner, &songSel());
    EXPECT_TRUE(window.isWindow());
    EXPECT_FALSE(window.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
    // Drawn while the job runs: before each song, the songs copied so far.
    EXPECT_EQ(watch.painted, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.Gauge1->Progress(), 3);
    EXPECT_EQ(window.Gauge1->MaxValue(), 3);
    EXPECT_EQ(window.Gauge1->kind(), platform::widgets::Gauge::Kind::HorizontalBar);
    EXPECT_EQ(window.Gauge1->geometry(), window.rect());  // the bar fills the window
    EXPECT_EQ(window.size(), QSize(300, 50));
    // The older file keeps its spelling "two.MP3" but now holds exactly the new bytes, with
    // nothing of its longer tail left.
    EXPECT_EQ(testing_support::readFile(dir / "stick/two.MP3"), "bytes of TWO");
    EXPECT_EQ(testing_support::readFile(dir / "stick/ONE.MP3"), "bytes of ONE");
    EXPECT_EQ(AllNames(target), (Lines{"ONE.MP3", "THREE.MP3", "two.MP3"}));
    EXPECT_TRUE(dialogs.shown().size() == 2);  // the folder and the question only
}

// The job removes what killed copies of its own songs left, nothing else of the folder: not a
// user's hidden file that looks like a leftover. A song it replaces stays its owner's.
TEST_F(CopyJobTest, OnlyLeftoversOfTheSongsItCopiesAreRemovedAndReplacedSongsKeepTheirOwner) {
    const std::string target = dir.mkdir("stick");
    // The copy is killed at its replace step, which leaves only its temporary file in the folder.
    ASSERT_EQ(testing_support::RunKilledSave(testing_support::KillAt::Replace,
                                             [&] {
                                                 platform::files::copyFile(
                                                     platform::files::Name(dir / "music/TWO.mp3"),
                                                     target + "/TWO.MP3");
                                             })
                  .end,
              testing_support::SaveRun::End::Killed);
    ASSERT_EQ(AllNames(target).size(), 1u);  // the killed copy's temporary
    // No process runs with this number, so the user's file looks like the leftover of a dead copy.
    // The job must still keep it, because it belongs to none of the songs being copied.
    ASSERT_NE(::kill(424242, 0), 0);         // no process of that number runs
    dir.write("stick/.notes.txt.tmp-424242", "the user's");
    const std::string one = dir.write("stick/ONE.MP3", "an older one");
    const bool root = ::geteuid() == 0;
    if (root) {
        // Ownership can only be changed by the superuser, so the owner check runs only as root.
        ASSERT_EQ(::chown(one.c_str(), 65534, 65534), 0);
    }
    ::chmod(one.c_str(), 0640);
    Copy(dir / "stick");
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(AllNames(target),
              (Lines{".notes.txt.tmp-424242", "ONE.MP3", "THREE.MP3", "TWO.MP3"}));
    EXPECT_EQ(testing_support::readFile(one), "bytes of ONE");
    struct stat st {};
    ::stat(one.c_str(), &st);
    // The replaced file keeps its mode 0640, and as root its owner, rather than taking those of a
    // new file.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
}

TEST_F(CopyJobTest, CopyOntoTheSongsOwnFolderLeavesTheFilesWhole) {
    // Copying each song onto itself must not truncate it; it raises no error and keeps the
    // lower-case ".mp3" names.
    Copy(dir / "music");
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(testing_support::readFile(dir / "music/TWO.mp3"), "bytes of TWO");
    EXPECT_EQ(AllNames(dir / "music"), (Lines{"ONE.mp3", "THREE.mp3", "TWO.mp3"}));
    EXPECT_TRUE(dialogs.textsOf(Kind::Error).empty());
}

TEST_F(CopyJobTest, FailedCopiesAreSkippedAndCountedInOneMessageAtTheEnd) {
    // With TWO's source gone, one of the three copies fails while the other two still land.
    std::filesystem::remove(dir / "music/TWO.mp3");
    const std::string target = dir.mkdir("stick");
    Copy(dir / "stick", Answer::YesAndFailures);
    ASSERT_EQ(dialogs.textsOf(Kind::Error).size(), 1u);
    std::string text = dialogs.textsOf(Kind::Error)[0];
    EXPECT_EQ(text.rfind("1 of 3 songs could not be copied. The first failure: ", 0), 0u) << text;
    EXPECT_NE(text.find("TWO.MP3"), std::string::npos) << text;
    EXPECT_EQ(AllNames(target), (Lines{"ONE.MP3", "THREE.MP3"}));
    // The gauge counts failed songs too, so it ends at 3.
    EXPECT_EQ(program->forms().aCopyFile->Gauge1->Progress(), 3);

    const UnwritableFolder locked(dir);
    // Into an unwritable folder every copy fails. The single message counts three and names the
    // first song tried, ONE.MP3.
    dialogs.expectFolder(locked.path())
        .expectConfirm(true, "Copy 3 songs to \"" + locked.path() + "/\". Are you sure?")
        .expectError();
    songSel().Copysongstoanotherlocation1Click();
    EXPECT_EQ(dialogs.pending(), 0u);
    text = dialogs.textsOf(Kind::Error).at(1);
    EXPECT_EQ(text.rfind("3 of 3 songs could not be copied. The first failure: ", 0), 0u) << text;
    EXPECT_NE(text.find("ONE.MP3"), std::string::npos) << text;
    EXPECT_FALSE(program->forms().aCopyFile->isVisible());
}

TEST_F(CopyJobTest, NothingHappensOnCancelOrNoOrAnEmptyList) {
    const std::string target = dir.mkdir("stick");
    // Cancelling the folder dialog ends the job before any question. Answering No ends it before
    // the window shows.
    dialogs.expectFolder(std::nullopt);
    songSel().Copysongstoanotherlocation1Click();
    Copy(dir / "stick", Answer::No);
    EXPECT_EQ(program->forms().aCopyFile->isVisible(), false);
    list().clear();
    // With the list empty, the job opens no dialog at all, so pending stays zero and the folder
    // stays empty.
    songSel().Copysongstoanotherlocation1Click();
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_TRUE(platform::files::listFiles(target, "*").empty());
}

}  // namespace
}  // namespace client_testing
