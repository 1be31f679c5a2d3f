// The song selection tree: the base tree, the three group branches, the busy state, the song
// information a click shows, the group question and the ways of adding songs from the tree.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <unordered_map>

#include "client/data_module.h"
#include "client/main_window.h"
#include "client/setup_window.h"
#include "client/song_sel_window.h"
#include "common/at_exit.h"
#include "common/conversion.h"
#include "common/song_record.h"
#include "common/text_helpers.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/event_guard.h"
#include "platform/qt/locale_compare.h"
#include "platform/qt/non_input_events.h"
#include "platform/qt/text_edge.h"
#include "platform/widgets/animate_control.h"

namespace sonpad {
namespace {

// The values are positions in the main window's ImageList1, as AddNode uses them. The Chosen
// values are the selected-state images: TreeView1Click tells group nodes apart by their selected
// image, while TreeView1KeyDown tells them apart by their normal image.
enum Image {
    kPlaceholderImage = 0,
    kArtistImage = 2,
    kAlbumImage = 3,
    kSongImage = 4,
    kRootImage = 5,
    kAlbumChosen = 6,
    kArtistChosen = 7,
    kSongChosen = 8,
    kGenreImage = 9,
    kGenreChosen = 10,
    kAllSongsImage = 11,
};

// Each node carries its two image numbers in these roles, so the click and key handlers can tell
// node kinds apart without parsing the node's text.
constexpr int kImageRole = Qt::UserRole;
constexpr int kSelectedImageRole = Qt::UserRole + 1;
// The only child of a group that no song belongs to, so the group still shows as expandable.
const char* const kPlaceholder = "<no song listing>";

// Title as stored (30, not trimmed), then the song number: songs sort by title, then number.
std::string SongSortKey(std::string_view record) {
    // Copy counts from 1: columns 7 to 36 hold the title and columns 1 to 6 the number. Example:
    // number "000042" with its title padded to 30 gives the title followed by "000042", 36
    // characters in all.
    return kv::Copy(record, 7, 30) + kv::Copy(record, 1, 6);
}

// The number, a blank and the stored title.
std::string SongText(std::string_view sortKey) {
    // The inverse of SongSortKey: characters 31 to 36 are the number. A node's text therefore
    // begins with its six-digit number, which the click and key handlers read back with LeftChars.
    return std::string(kv::Copy(sortKey, 31, 6)) + " " + kv::Copy(sortKey, 1, 30);
}

std::string ArtistKey(std::string_view record) {
    // The artist is columns 37 to 66, compared upper case and without padding.
    return kv::Trim(kv::UpperCase(kv::Copy(record, 37, 30)));
}

// The album told apart per artist: "ALBUM (ARTIST)".
std::string AlbumKey(std::string_view record) {
    // Example: album "Live" by artist "Band" gives "LIVE (BAND)", so albums of the same name by
    // different artists become separate groups.
    return kv::UpperCase(kv::Trim(kv::Copy(record, 70, 30)) + " (" +
                         kv::Trim(kv::Copy(record, 37, 30)) + ")");
}

std::string NodeText(const QTreeWidgetItem* node) {
    return platform::fromLatin1(node->text(0));
}

int SelectedImage(const QTreeWidgetItem* node) {
    return node->data(0, kSelectedImageRole).toInt();
}

}  // namespace

void TaSongSel::FormActivate() {
    // A scan refills the library meanwhile: the tree is built from what it leaves. The build
    // waits until the window is on the screen, which then shows the busy state meanwhile.
    if (TreeView1->topLevelItemCount() != 0 || platform::scanUnderWay() || baseTreePending_)
        return;
    // Set before the timer is queued, so activations that arrive before it fires do not queue a
    // second build.
    baseTreePending_ = true;
    QTimer::singleShot(0, this, [this] {
        platform::guarded([this] {
            // Cleared on every exit, including when the build throws inside guarded, so the next
            // activation can queue a build again.
            const kv::AtExit done([this] { baseTreePending_ = false; });
            // Closed again before it came to the screen: built at the next opening.
            if (isVisible() && TreeView1->topLevelItemCount() == 0 && !platform::scanUnderWay())
                BuildAllSongsTree();
        });
    });
}

void TaSongSel::ClearTree() {
    TreeView1->clear();
    // clear deletes every item, so each pointer into the tree must be dropped here too.
    RootNode = AllSongsNode = ArtistsNode = GenreNode = AlbumNode = nullptr;
    ClickedNode = FoundNode = nullptr;
    questionAttached_ = false;
}

// busy true hides the tree and shows the animation still stopped; callers start it once they begin
// their long loops. busy false restores the tree.
void TaSongSel::SetBusy(bool busy) {
    if (busy) {
        // Shipped next to the program; without it the tree's place stays empty meanwhile.
        if (Animate1->fileName().empty()) {
            try {
                // A missing or unreadable animation file is ignored, so the build still goes ahead
                // without it.
                Animate1->setFileName(forms_.aMain->AppDir + "findfolder.avi");
            } catch (const platform::Error&) {
            }
        }
        // building_ holds a value exactly while the window is busy.
        if (!building_)
            building_.emplace();
        TreeView1->hide();  // its place stays, so the button bar does not move
        FormResize();
        Animate1->show();
        Animate1->raise();
        Animate1->setActive(false);
        return;
    }
    Animate1->setActive(false);
    Animate1->hide();
    TreeView1->show();
    // Once all three group buttons have been used, their bar has nothing left to offer.
    if (!btnAlbum->isEnabled() && !btnArtists->isEnabled() && !btnGenre->isEnabled())
        Panel3->hide();
    building_.reset();
}

// Called once per record or group inside the long loops, so the pacer decides how often those
// events get through.
void TaSongSel::RedrawPanel1() {
    // The animation's frames and the windows' paints come in; clicks, wheel turns and keys
    // are dropped.
    buildPacer_.letInWhenDue();
}

QTreeWidgetItem* TaSongSel::AddNode(QTreeWidgetItem* parent, const std::string& text, int image,
                                    int selectedImage) {
    // One cached icon for each pair of normal and selected image; every enum value is below 12.
    // Example: kSongImage 4 with kSongChosen 8 uses slot 56.
    const size_t slot = static_cast<size_t>(image * 12 + selectedImage);
    if (nodeIcons_.empty())
        nodeIcons_.resize(12 * 12);
    QIcon& icon = nodeIcons_[slot];
    const std::vector<QIcon>& images = forms_.aMain->ImageList1;
    // An image number past the end of ImageList1 leaves the icon empty instead of reading outside
    // the list.
    if (icon.isNull() && static_cast<size_t>(std::max(image, selectedImage)) < images.size()) {
        icon.addPixmap(images[static_cast<size_t>(image)].pixmap(16, 16), QIcon::Normal);
        icon.addPixmap(images[static_cast<size_t>(selectedImage)].pixmap(16, 16), QIcon::Selected);
    }
    auto* node = new QTreeWidgetItem(QStringList{platform::latin1(text)});
    node->setIcon(0, icon);
    node->setData(0, kImageRole, image);
    node->setData(0, kSelectedImageRole, selectedImage);
    // Nodes made without a parent are added later in one batch by addChildren.
    if (parent)
        parent->addChild(node);
    return node;
}

void TaSongSel::BuildAllSongsTree() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetBusy(true);
    const kv::AtExit idle([this] {
        SetBusy(false);
        QApplication::restoreOverrideCursor();
    });
    const std::vector<kv::Song>& library = forms_.aMain->SongLibrary;
    platform::LocaleSortedStrings keys(platform::TextKind::Latin1);
    Animate1->setActive(true);
    // Lets the busy state reach the screen before the loop takes the event loop's time.
    platform::qt::waitUntilDrawn(*this);
    for (const kv::Song& song : library) {
        // The keys are sorted first, so the song nodes can be made in final order without sorting
        // the tree.
        keys.Add(SongSortKey(song.record));
        RedrawPanel1();
    }
    // Example: client name "PC1" with 1200 songs gives the root text "PC1 (1200 files)".
    RootNode = AddNode(
        nullptr, forms_.aSetup->ClientName + " (" + std::to_string(library.size()) + " files)",
        kRootImage, kRootImage);
    TreeView1->insertTopLevelItem(0, RootNode);
    AllSongsNode = AddNode(RootNode, "All Songs", kAllSongsImage, kAllSongsImage);
    QList<QTreeWidgetItem*> songs;
    songs.reserve(static_cast<qsizetype>(keys.size()));
    for (const std::string& key : keys.Items()) {
        songs.append(AddNode(nullptr, SongText(key), kSongImage, kSongChosen));
        RedrawPanel1();
    }
    // One batch insertion of every song node under "All Songs".
    AllSongsNode->addChildren(songs);
}

QTreeWidgetItem* TaSongSel::AddGroupBranch(
    const char* text, int image, int groupSelectedImage, const std::vector<std::string>& groups,
    const std::vector<std::pair<std::string, std::string>>& members) {
    // One pass gathers each group's songs; a song belongs to the group whose key it carries
    // byte for byte. The keys are upper case already, so the group list kept every key a song
    // carries.
    std::unordered_map<std::string, platform::LocaleSortedStrings> songsOf;
    for (const auto& [group, songKey] : members)
        songsOf.try_emplace(group, platform::TextKind::Latin1).first->second.Add(songKey);

    QTreeWidgetItem* branch = AddNode(nullptr, text, image, image);
    QList<QTreeWidgetItem*> groupNodes;
    for (const std::string& group : groups) {
        QTreeWidgetItem* groupNode = AddNode(nullptr, group, image, groupSelectedImage);
        QList<QTreeWidgetItem*> songs;
        const auto found = songsOf.find(group);
        // A group with no songs, such as a genre listed in the combo box that no record uses, gets
        // the placeholder child.
        if (found == songsOf.end() || found->second.empty()) {
            songs.append(AddNode(nullptr, kPlaceholder, kPlaceholderImage, kPlaceholderImage));
        } else {
            for (const std::string& key : found->second.Items())
                songs.append(AddNode(nullptr, SongText(key), kSongImage, kSongChosen));
        }
        groupNode->addChildren(songs);
        groupNodes.append(groupNode);
        RedrawPanel1();
    }
    branch->addChildren(groupNodes);
    RootNode->addChild(branch);
    // The new branch appears collapsed and is scrolled into view.
    TreeView1->collapseItem(branch);
    TreeView1->scrollToItem(branch);
    return branch;
}

void TaSongSel::btnArtistsClick() {
    SetBusy(true);
    const kv::AtExit idle([this] { SetBusy(false); });
    // Disabled so each branch is built once per tree.
    btnArtists->setEnabled(false);
    RadioButton2->setEnabled(true);
    platform::LocaleSortedStrings groups(platform::TextKind::Latin1);
    std::vector<std::pair<std::string, std::string>> members;
    Animate1->setActive(true);
    for (const kv::Song& song : forms_.aMain->SongLibrary) {
        const std::string& record = song.record;
        std::string key = ArtistKey(record);
        groups.Add(key);
        members.emplace_back(std::move(key), SongSortKey(record));
        RedrawPanel1();
    }
    // Without a base tree there is no root to hang the branch from, so the gathered groups are
    // dropped.
    if (RootNode)
        ArtistsNode =
            AddGroupBranch("Artists", kArtistImage, kArtistChosen, groups.Items(), members);
}

void TaSongSel::btnGenreClick() {
    SetBusy(true);
    const kv::AtExit idle([this] { SetBusy(false); });
    btnGenre->setEnabled(false);
    Animate1->setActive(true);
    platform::LocaleSortedStrings items(platform::TextKind::Latin1);
    const QComboBox* genres = forms_.aMain->ComboBox1;
    // The genre groups come from the main window's genre combo box, so genres that no song uses
    // still appear with the placeholder.
    for (int i = 0; i < genres->count(); ++i)
        items.Add(platform::fromLatin1(genres->itemText(i)));
    std::vector<std::string> groups;
    for (const std::string& item : items.Items())
        groups.push_back(kv::UpperCase(kv::Trim(item)));
    std::vector<std::pair<std::string, std::string>> members;
    for (const kv::Song& song : forms_.aMain->SongLibrary) {
        const std::string& record = song.record;
        // A genre column that is no number belongs to no genre.
        std::int32_t code = 0;
        // Columns 67 to 69 hold the genre code. Masking keeps it in 0 to 255, so 300 is treated as
        // 44.
        if (!kv::TryStrToInt(kv::Copy(record, 67, 3), code))
            continue;
        members.emplace_back(
            kv::Trim(kv::UpperCase(GenreName(static_cast<std::uint8_t>(code & 0xFF)))),
            SongSortKey(record));
    }
    if (RootNode)
        GenreNode = AddGroupBranch("Song Genre", kGenreImage, kGenreChosen, groups, members);
}

void TaSongSel::btnAlbumClick() {
    SetBusy(true);
    const kv::AtExit idle([this] { SetBusy(false); });
    btnAlbum->setEnabled(false);
    RadioButton3->setEnabled(true);
    platform::LocaleSortedStrings groups(platform::TextKind::Latin1);
    std::vector<std::pair<std::string, std::string>> members;
    Animate1->setActive(true);
    for (const kv::Song& song : forms_.aMain->SongLibrary) {
        const std::string& record = song.record;
        std::string key = AlbumKey(record);
        groups.Add(key);
        members.emplace_back(std::move(key), SongSortKey(record));
        RedrawPanel1();
    }
    if (RootNode)
        AlbumNode =
            AddGroupBranch("Music Album", kAlbumImage, kAlbumChosen, groups.Items(), members);
}

void TaSongSel::TreeView1Click() {
    // Another song's values must never be saved into the file being edited.
    if (tagEditing_)
        btnTagCancelClick();
    // The group question and the clicked node are reset first, so a click that finds neither a
    // song nor a group leaves nothing pending for Yes1Click.
    questionAttached_ = false;
    ClickedNode = nullptr;
    GroupBox1Tag = 0;
    btnTagEdit->hide();
    const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
    if (selected.isEmpty())
        return;
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8})
        edit->clear();
    shownSongFile_ = {};
    QTreeWidgetItem* current = TreeView1->currentItem();
    // The focused item wins when it is selected; otherwise the last item of the selection is used.
    ClickedNode = current && current->isSelected() ? current : selected.last();

    const std::string number = kv::LeftChars(NodeText(ClickedNode), 6);
    SongInfo info;
    // Succeeds for song nodes, whose text starts with a song number; group and branch nodes fall
    // through to the question below.
    if (GetSongInfo(number, info)) {
        // GroupBox1Tag keeps the number for TreeView1DblClick; it stays 0 for anything that is not
        // a song.
        kv::TryStrToInt(number, GroupBox1Tag);
        Edit1->setText(platform::latin1(info.title));
        Edit2->setText(platform::latin1(info.artist));
        Edit3->setText(platform::latin1(info.album));
        Edit4->setText(platform::latin1(info.genre));
        Edit5->setText(platform::latin1(info.year));
        Edit6->setText(platform::latin1(info.comment));
        Edit7->setText(platform::fileName(kv::ExtractFilePath(info.filePath)));
        Edit8->setText(platform::fileName(kv::ExtractFileName(info.filePath)));
        shownSongFile_ = info.songFile;
        btnTagEdit->show();
        return;
    }
    const char* question = nullptr;
    switch (SelectedImage(ClickedNode)) {
        case kArtistChosen:
            question = "Select all songs by ";
            break;
        case kGenreChosen:
            question = "Select song Genre ";
            break;
        case kAlbumChosen:
            question = "Select songs from album ";
            break;
        // Branch, root and placeholder nodes ask no question.
        default:
            ClickedNode = nullptr;
            GroupBox1Tag = 0;
            return;
    }
    const std::string caption = question + ("\"" + kv::Trim(NodeText(ClickedNode)) + "\"") + "?";
    // A single '&' would become a keyboard mnemonic in the title, so each one is doubled to show
    // it as written.
    Select1->setTitle(platform::latin1(caption).replace('&', "&&"));
    questionAttached_ = true;
}

void TaSongSel::AddChildrenToSelection(const QTreeWidgetItem* node) {
    std::vector<std::string> numbers;
    for (int i = 0; i < node->childCount(); ++i)
        numbers.push_back(kv::LeftChars(NodeText(node->child(i)), 6));
    AddSongsToSelection(numbers);
}

void TaSongSel::Yes1Click() {
    // ClickedNode is set only when the last click found a group node.
    if (ClickedNode)
        AddChildrenToSelection(ClickedNode);
}

void TaSongSel::No1Click() {
    ClickedNode = nullptr;
}

void TaSongSel::TreeView1DblClick() {
    if (GroupBox1Tag > 0) {
        // Example: a tag of 42 gives "000042", the stored six-digit form of the number.
        const std::string number = kv::PadLeft(std::to_string(GroupBox1Tag), 6, "0");
        // -1 when the library no longer holds the number; then no row can match and the song is
        // added as it stands.
        const int song = forms_.Dm->FindSongByNo(number);
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            // The rows' songs, not their numbers: a scan since may have given them anew.
            if (song >= 0 && SelectionRowSong(ListView1->topLevelItem(i)) == song) {
                platform::dialogs().showMessage("Song is in the Selection already!");
                return;
            }
        }
        AddToSelection(number);
    }
    // Run even when nothing was added, so the caption and buttons match the list either way.
    UpdateSelectionCaption();
    UpdateListButtons();
}

void TaSongSel::TreeView1KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (!(modifiers & Qt::ControlModifier) || key != Qt::Key_S)
        return;
    const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
    // Ctrl+S acts only on a multiple selection; a single song is added by double-click instead.
    if (selected.size() < 2)
        return;
    std::vector<std::string> numbers;
    for (const QTreeWidgetItem* node : selected) {
        const int image = node->data(0, kImageRole).toInt();
        if (image == kSongImage) {
            numbers.push_back(kv::LeftChars(NodeText(node), 6));
        } else if (image == kArtistImage || image == kAlbumImage || image == kGenreImage) {
            for (int i = 0; i < node->childCount(); ++i)
                numbers.push_back(kv::LeftChars(NodeText(node->child(i)), 6));
        }
    }
    AddSongsToSelection(numbers);
}

bool TaSongSel::TreeEventFilter(QObject* watched, QEvent* event) {
    if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int code = key->key();
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        // Any exception stops at guarded, so a failure while adding songs does not escape the
        // event filter.
        platform::guarded([this, code, modifiers] { TreeView1KeyDown(code, modifiers); });
        return false;  // the tree still sees the key
    }
    // Panel1's new size lays out the tree and the animation again.
    if (watched == Panel1 && event->type() == QEvent::Resize)
        FormResize();
    return false;
}

}  // namespace sonpad
