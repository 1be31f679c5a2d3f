// Editing the tag of the song the song information shows, on real files: tagged, untagged,
// read-only and missing ones.
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "client/setup_window.h"
#include "client/song_sel_window.h"
#include "common/id3v1_tag.h"
#include "common/text_helpers.h"
#include "platform/qt/text_edge.h"
#include "tests/client/client_test_support.h"
#include "tests/support/mp3_fixtures.h"
#include "tests/support/write_faults.h"

namespace client_testing {
namespace {

using testing_support::TagBlock;
using Texts = std::vector<std::string>;
namespace fs = std::filesystem;

// Fixture with three songs in folder m, scanned into the library, and the song selection tree
// shown: 1.mp3 carries a full tag with genre 17, 2.mp3 is scanned with a tag and then left without
// one, and 3.mp3 carries only a title and an artist.
class TagEditingTest : public ClientTest {
  protected:
    void SetUp() override {
        Create();
        // TagBlock takes title, artist, album, year, comment and genre byte, so this song shows as
        // "Old", "Band", "Disc", genre 17, "1990", "Note".
        tagged = dir.write("m/1.mp3", testing_support::Mp3Bytes(
                                          TagBlock("Old", "Band", "Disc", "1990", "Note", 17)));
        untagged = dir.write("m/2.mp3", testing_support::Mp3Bytes(TagBlock("Gone")));
        odd = dir.write("m/3.mp3", testing_support::Mp3Bytes(TagBlock("Odd", "Band")));
        setup().ListBox1->addItem(platform::fileName(Entry("m")));
        setup().ScanLocalSongs();
        // Rewriting 2.mp3 after the scan leaves the library holding the song as scanned while the
        // file on disk has no tag, so Edit, which reads the file anew, sees an untagged song.
        dir.write("m/2.mp3", testing_support::Mp3Bytes(std::nullopt));
        ASSERT_TRUE(ShowSongSelTree());
    }

    sonpad::TaSongSel& sel() { return songSel(); }
    // Makes current the child of the all-songs node whose text starts with "00000" and the song
    // number, then runs the tree's click handler so the song information shows that song.
    void Show(int song) {
        QTreeWidgetItem* all = sel().AllSongsNode;
        for (int i = 0; i < all->childCount(); ++i)
            if (all->child(i)->text(0).startsWith(QString("00000%1").arg(song)))
                sel().TreeView1->setCurrentItem(all->child(i));
        sel().TreeView1Click();
    }
    // Latin-1 texts of Edit1 to Edit6 in order: title, artist, album, genre, year, comments. The
    // genre field holds the genre number while editing and its name while viewing.
    Texts Fields() {
        Texts out;
        for (QLineEdit* e :
             {sel().Edit1, sel().Edit2, sel().Edit3, sel().Edit4, sel().Edit5, sel().Edit6})
            out.push_back(platform::fromLatin1(e->text()));
        return out;
    }
    // Edit mode: Save shows, Edit hides, the genre combo stands where Edit4 was, and the title can
    // be typed in.
    bool Editing() {
        return !sel().btnTagSave->isHidden() && sel().btnTagEdit->isHidden() &&
               !sel().cbGenre->isHidden() && sel().Edit4->isHidden() && !sel().Edit1->isReadOnly();
    }
    // View mode: Save, Cancel, Remove and the combo are hidden, Edit4 shows again, and the title
    // is read-only.
    bool Viewing() {
        return sel().btnTagSave->isHidden() && sel().btnTagCancel->isHidden() &&
               sel().btnTagRemove->isHidden() && sel().cbGenre->isHidden() &&
               !sel().Edit4->isHidden() && sel().Edit1->isReadOnly();
    }
    // setCurrentIndex does not emit activated, since Qt emits it only for a user's choice, so the
    // signal is emitted here to run the window's handler as a real choice would.
    void ChooseGenre(int item) {
        sel().cbGenre->setCurrentIndex(item);
        emit sel().cbGenre->activated(item);
    }

    // Full paths of the three songs as dir.write returned them.
    std::string tagged, untagged, odd;
};

TEST_F(TagEditingTest, EditLoadsTheFilesTagAndSaveWritesItInPlace) {
    const std::string before = testing_support::readFile(tagged);
    Show(1);
    sel().btnTagEdit->click();
    ASSERT_TRUE(Editing());
    // In edit mode the genre field shows the tag's byte padded to three digits, "017", while the
    // combo shows its name.
    EXPECT_EQ(Fields(), (Texts{"Old", "Band", "Disc", "017", "1990", "Note"}));
    EXPECT_EQ(sel().cbGenre->currentText(), "Rock");
    // These limits match the ID3v1 field widths: 30 bytes for title and comment, 4 for the year.
    EXPECT_EQ(sel().Edit1->maxLength(), 30);
    EXPECT_EQ(sel().Edit5->maxLength(), 4);
    EXPECT_EQ(sel().Edit6->maxLength(), 30);

    // Thirty characters fill the title exactly to its limit, so the stored title needs no
    // trimming.
    sel().Edit1->setText(QString(30, 'T'));
    sel().Edit5->setText("2001");
    ChooseGenre(1);  // Blues is genre 0
    // A genre chosen from the list is shown without padding: combo item 1 gives genre 0.
    EXPECT_EQ(sel().Edit4->text(), "0");
    sel().btnTagSave->click();
    EXPECT_TRUE(Viewing());
    EXPECT_EQ(Fields(), (Texts{std::string(30, 'T'), "Band", "Disc", "Blues", "2001", "Note"}));

    const std::string after = testing_support::readFile(tagged);
    // The ID3v1 tag is the file's last 128 bytes; an unchanged size and unchanged leading bytes
    // show the tag was overwritten in place.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, after.size() - 128), before.substr(0, before.size() - 128));
    std::string t, a, g, al, y, c;
    // ReadId3v1Tag fills title, artist, genre, album, year and comment in that order, the genre as
    // a three-digit string.
    ASSERT_TRUE(kv::ReadId3v1Tag(platform::files::Name::fromOutside(tagged), t, a, g, al, y, c));
    EXPECT_EQ((Texts{t, kv::Trim(a), g, kv::Trim(al), y, kv::Trim(c)}),
              (Texts{std::string(30, 'T'), "Band", "000", "Disc", "2001", "Note"}));
}

TEST_F(TagEditingTest, UntaggedFileOpensEmptyWithOtherAndSavingAppendsATag) {
    const std::string before = testing_support::readFile(untagged);
    Show(2);
    sel().btnTagEdit->click();
    // An untagged file opens with every text empty and genre 12, which the combo names "Other".
    EXPECT_EQ(Fields(), (Texts{"", "", "", "12", "", ""}));
    EXPECT_EQ(sel().cbGenre->currentText(), "Other");
    sel().btnTagSave->click();
    const std::string after = testing_support::readFile(untagged);
    // Saving a song without a tag appends one 128-byte block after the unchanged audio.
    ASSERT_EQ(after.size(), before.size() + 128);
    EXPECT_EQ(after.substr(0, before.size()), before);
    std::string t, a, g, al, y, c;
    ASSERT_TRUE(kv::ReadId3v1Tag(platform::files::Name::fromOutside(untagged), t, a, g, al, y, c));
    EXPECT_EQ(g, "012");
    EXPECT_EQ(kv::Trim(t), "");
    EXPECT_EQ(Fields(), (Texts{"", "", "", "Other", "", ""}));
}

TEST_F(TagEditingTest, RemoveBlanksTheTagOfAReadOnlyFileAfterTheQuestion) {
    const std::string before = testing_support::readFile(tagged);
    // Owner and group may only read, so removing the tag needs the file made writable first.
    fs::permissions(tagged, fs::perms::owner_read | fs::perms::group_read);
    Show(1);
    sel().btnTagEdit->click();
    // Declining the question leaves edit mode and leaves the file byte for byte.
    dialogs.expectConfirm(false, "Remove TAG from file?");
    sel().btnTagRemove->click();
    EXPECT_TRUE(Viewing());
    EXPECT_EQ(testing_support::readFile(tagged), before);

    sel().btnTagEdit->click();
    dialogs.expectConfirm(true, "Remove TAG from file?");
    sel().btnTagRemove->click();
    const std::string after = testing_support::readFile(tagged);
    // The accepted removal blanks the tag in place: the size stays, and all but the last 128 bytes
    // stay.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, after.size() - 128), before.substr(0, before.size() - 128));
    EXPECT_EQ(Fields(), (Texts{"", "", "", "Other", "", ""}));
    // After the removal the file is writable by its owner.
    EXPECT_TRUE((fs::status(tagged).permissions() & fs::perms::owner_write) != fs::perms::none);
}

TEST_F(TagEditingTest, AGenreTheListHasNoNameForIsKeptUntilAnotherIsChosen) {
    // Neither 255 nor 126 has a name in the combo list; each round rewrites 3.mp3 with that genre
    // byte.
    for (const unsigned char genre : {255, 126}) {
        const std::string file = odd;  // the scan read it before; Edit reads the file anew
        dir.write("m/3.mp3", testing_support::Mp3Bytes(TagBlock("Odd", "Band", "", "", "", genre)));
        Show(3);
        sel().btnTagEdit->click();
        ASSERT_TRUE(Editing()) << +genre;
        EXPECT_EQ(Fields()[3], std::to_string(genre));
        // With no list item for the genre, the combo has no current item and shows the placeholder
        // "Blank", while Edit4 keeps the number.
        EXPECT_EQ(sel().cbGenre->currentIndex(), -1) << +genre;
        EXPECT_EQ(sel().cbGenre->placeholderText(), "Blank") << +genre;

        // Leaving the combo and saving ask for nothing; the file keeps its genre byte.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        // A focus-out on the combo must not raise a box about the genre.
        QApplication::sendEvent(sel().cbGenre, &leave);
        sel().Edit1->setText("Renamed");
        sel().btnTagSave->click();
        EXPECT_TRUE(Viewing()) << +genre;
        EXPECT_EQ(Fields()[3], "Blank");
        std::string t, a, g, al, y, c;
        ASSERT_TRUE(kv::ReadId3v1Tag(platform::files::Name::fromOutside(file), t, a, g, al, y, c));
        EXPECT_EQ(kv::Trim(t), "Renamed");
        // The stored genre is the same byte written as three digits, for example "255" for 255.
        EXPECT_EQ(g, (std::to_string(genre).size() == 3 ? "" : "0") + std::to_string(genre));

        // A genre chosen from the list is stored as before.
        sel().btnTagEdit->click();
        // Combo item 18 is genre 17, one less, as item 1 is genre 0.
        ChooseGenre(18);
        EXPECT_EQ(sel().Edit4->text(), "17");
        sel().btnTagSave->click();
        ASSERT_TRUE(kv::ReadId3v1Tag(platform::files::Name::fromOutside(file), t, a, g, al, y, c));
        EXPECT_EQ(g, "017");
        EXPECT_EQ(Fields()[3], "Rock");
    }
}

TEST_F(TagEditingTest, CancelOnAFileThatVanishedKeepsTheEditsAndShowsTheGenreByName) {
    Show(1);
    sel().btnTagEdit->click();
    sel().Edit1->setText("Unsaved");
    // The file is gone before Cancel, so Cancel cannot re-read the tag; the typed title stays and
    // the genre is shown by its name.
    fs::remove(tagged);
    sel().btnTagCancel->click();
    EXPECT_TRUE(Viewing());
    EXPECT_EQ(Fields(), (Texts{"Unsaved", "Band", "Disc", "Rock", "1990", "Note"}));
}

TEST_F(TagEditingTest, FailuresKeepTheModeAndTheFile) {
    // A missing file is not edited.
    Show(2);
    // The song is already shown from the library, so only Edit finds the file missing; the message
    // names the path with the file name upper-cased.
    fs::remove(untagged);
    dialogs.expectMessage("Cannot locate file \"" + Entry("m") + "2.MP3\"");
    sel().btnTagEdit->click();
    EXPECT_TRUE(Viewing());

    // The empty genre is refused; a genre that is no number fails the save in edit mode.
    const std::string before = testing_support::readFile(tagged);
    Show(1);
    sel().btnTagEdit->click();
    dialogs.expectMessage("Please select a valid Genre");
    // Item 0 is the blank entry: it is refused with a message, and Edit4 keeps "017".
    ChooseGenre(0);
    EXPECT_EQ(sel().Edit4->text(), "017");
    // A genre that is not a number makes Save fail with an error box; the window stays in edit
    // mode and the file is untouched.
    sel().Edit4->setText("abc");
    dialogs.expectError();
    sel().btnTagSave->click();
    EXPECT_TRUE(Editing());
    EXPECT_EQ(testing_support::readFile(tagged), before);

    // Another song chosen in the tree first leaves edit mode.
    sel().Edit1->setText("Unsaved");
    // Choosing another song while editing drops the unsaved title and writes nothing.
    Show(2);
    EXPECT_TRUE(Viewing());
    EXPECT_EQ(testing_support::readFile(tagged), before);
}

// Tab walks the fields as they stand, the genre among the tag's fields, then the file's.
TEST_F(TagEditingTest, TabGoesThroughTheTagFieldsWithTheGenreThenTheFileFields) {
    Show(1);
    // Focus and key clicks reach the widgets only while the window is active.
    sel().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sel()));
    const std::vector<std::pair<QWidget*, const char*>> fields = {
        {sel().Edit1, "Title"},   {sel().Edit2, "Artist"},  {sel().Edit3, "Album"},
        {sel().cbGenre, "Genre"}, {sel().Edit5, "Year"},    {sel().Edit6, "Comments"},
        {sel().Edit7, "DRIVE"},   {sel().Edit8, "FILENAME"}};
    // Starting at the title, records which field holds focus and then presses Tab, once per field.
    // The genre slot is matched against the given widget: Edit4 while viewing, the combo while
    // editing.
    const auto walk = [&](QWidget* genre) {
        Texts order;
        sel().Edit1->setFocus();
        for (size_t i = 0; i < fields.size(); ++i) {
            const QWidget* at = QApplication::focusWidget();
            const char* name = "elsewhere";
            for (const auto& [field, label] : fields)
                if (at == (field == sel().cbGenre ? genre : field))
                    name = label;
            order.push_back(name);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        return order;
    };
    const Texts expected{"Title", "Artist",   "Album", "Genre",
                         "Year",  "Comments", "DRIVE", "FILENAME"};
    EXPECT_EQ(walk(sel().Edit4), expected) << "viewing";
    sel().btnTagEdit->click();
    ASSERT_TRUE(Editing());
    EXPECT_EQ(walk(sel().cbGenre), expected) << "editing";
}

// Save of a tag against every write fault: the song holds its old bytes or its new tag, never
// a part of one, and a box names the file of every failed save. A read-only song is made
// writable and saved; a hard link's other name sees the new tag too.
TEST_F(TagEditingTest, EveryWriteFaultLeavesTheOldOrTheNewTagAndABoxNamesTheFile) {
    // The same faults are tried on a song that has a tag and on one that has none.
    for (const bool hadTag : {true, false}) {
        testing_support::CheckWriteFaults(
            {hadTag ? "a tag saved over the old" : "a tag saved to an untagged song",
             [&] {
                 // A round may begin in edit mode from the round before, so that edit is cancelled
                 // before the file is rewritten with the same starting bytes.
                 if (Editing())
                     sel().btnTagCancelClick();
                 dir.write("m/1.mp3",
                           testing_support::Mp3Bytes(hadTag ? std::optional(TagBlock("Old", "Band"))
                                                            : std::nullopt));
                 Show(1);
                 // The handler is called directly to enter edit mode before the title is changed;
                 // the save button's click is the step run under each fault.
                 sel().btnTagEditClick();
                 sel().Edit1->setText("New");
                 return tagged;
             },
             [&] { sel().btnTagSave->click(); },
             {},
             [&] { dialogs.expectError(); },
             /*inPlace=*/true},
            dialogs, dir.path());
    }
}

}  // namespace
}  // namespace client_testing
