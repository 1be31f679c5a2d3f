// my Selection: the list of songs the user gathers, its caption and buttons, sorting,
// deleting, and handing it to the song queue.
#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/data_module.h"
#include "client/main_window.h"
#include "client/song_row.h"
#include "client/song_sel_window.h"
#include "common/at_exit.h"
#include "common/message_dialogs.h"
#include "common/text_helpers.h"
#include "platform/dialogs.h"
#include "platform/event_guard.h"
#include "platform/qt/text_edge.h"
#include "platform/widgets/report_view.h"
#include "platform/widgets/text_sort.h"

namespace sonpad {
namespace {

// The order follows the headers given to NewReportView in CreateSelectionControls. Columns before
// kPath hold Latin-1 text, while kPath and kFileName hold file names; Cell and AddToSelection
// convert each cell by this split.
enum Column { kSongNo, kTitle, kArtist, kPath, kFileName };

// Reads a cell back with the same conversion it was written with, so a path or file-name cell
// survives the round trip as a file name.
std::string Cell(const QTreeWidgetItem* row, int column) {
    return column < kPath ? platform::fromLatin1(row->text(column))
                          : platform::fromFileName(row->text(column));
}

// A font that stays normal under a bold parent.
void KeepNormalFont(QWidget* w) {
    // UpdateSelectionCaption makes GroupBox2 bold while a playlist name is set, and children
    // inherit that font. Giving the list and the button panel their own non-bold font keeps them
    // unchanged.
    QFont f = w->font();
    f.setBold(false);
    w->setFont(f);
}

}  // namespace

// Builds the selection group and wires its buttons, its context menu, column-header sorting and
// event filtering. The list starts empty, so the button states set here must match what
// UpdateListButtons would set.
void TaSongSel::CreateSelectionControls(QWidget* parent) {
    auto* column = new QVBoxLayout(parent);
    column->setContentsMargins(0, 0, 0, 0);  // the song information and the search come above
    GroupBox2 = new QGroupBox("  my Selection ", parent);
    auto* group = new QVBoxLayout(GroupBox2);
    group->setContentsMargins(4, 4, 4, 4);
    ListView1 = platform::widgets::NewReportView(
        GroupBox2, {"Song #", "Title", "Artist", "Path", "Filename"}, {60, 100, 100, 100, 100});
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    KeepNormalFont(ListView1);
    group->addWidget(ListView1, 1);

    Panel6 = new QWidget(GroupBox2);
    auto* buttons = new QHBoxLayout(Panel6);
    buttons->setContentsMargins(0, 0, 0, 0);
    btnClear = new QPushButton("Clear", Panel6);
    btnSave = new QPushButton("Save List", Panel6);
    btnLoad = new QPushButton("Load List", Panel6);
    btnClose = new QPushButton("&Exit", Panel6);
    for (QPushButton* b : {btnClear, btnSave, btnLoad, btnClose})
        buttons->addWidget(b);
    btnClear->setEnabled(false);
    btnSave->setEnabled(false);
    KeepNormalFont(Panel6);
    group->addWidget(Panel6);
    column->addWidget(GroupBox2, 3);

    // Never shown. It only stores the playlist name that PlaylistName and SetPlaylistName read and
    // write.
    Label12 = new QLabel(parent);
    Label12->hide();

    PopupMenu2 = new QMenu(this);
    Copysongstoanotherlocation1 = PopupMenu2->addAction("&Copy songs to another location");

    OnClick(btnClear, &TaSongSel::btnClearClick);
    OnClick(btnSave, &TaSongSel::btnSaveClick);
    OnClick(btnLoad, &TaSongSel::btnLoadClick);
    OnClick(btnClose, &TaSongSel::btnCloseClick);
    connect(Copysongstoanotherlocation1, &QAction::triggered, this,
            [this] { platform::guardedCommand([this] { Copysongstoanotherlocation1Click(); }); });
    connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu2->popup(ListView1->viewport()->mapToGlobal(at));
    });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { platform::guarded([this, c] { ListView1ColumnClick(c); }); });
    // Key presses reach the list itself, but double clicks reach its viewport, so both need the
    // filter. SelectionEventFilter tells them apart by the watched object.
    ListView1->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);
}

// Delete is consumed after it is handled, so the tree never acts on it; other keys return false
// and the tree still gets them. Every double click on the viewport is consumed.
bool TaSongSel::SelectionEventFilter(QObject* watched, QEvent* event) {
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        platform::guarded([this, key] { ListView1KeyDown(key); });
        return key == Qt::Key_Delete;
    }
    if (watched == ListView1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        platform::guarded([this] { ListView1DblClick(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TaSongSel::AddSongsToSelection(const std::vector<std::string>& songNos) {
    // AtExit runs on every way out, including a throw from AddToSelection. The flag is then always
    // cleared, and the caption is repainted once with the final count.
    const kv::AtExit refresh([this] {
        loadingPlaylist_ = false;
        UpdateSelectionCaption();
        UpdateListButtons();
    });
    // While this flag is set, the UpdateSelectionCaption call inside each AddToSelection skips its
    // repaint.
    loadingPlaylist_ = true;
    for (const std::string& songNo : songNos)
        AddToSelection(songNo);
}

void TaSongSel::AddToSelection(std::string_view songNo) {
    TDm& dm = *forms_.Dm;
    const int index = dm.FindSongByNo(songNo);
    // A song number not found in the library adds no row and gives no message.
    if (index < 0)
        return;
    // The file name whole: the blanks it starts with are its own.
    const std::string cells[] = {std::string(songNo), dm.GetTitle(index), dm.GetArtist(index),
                                 kv::Trim(dm.GetFilePath(index)), dm.GetFileName(index)};
    QStringList texts;
    for (int c = kSongNo; c <= kFileName; ++c) {
        const std::string& cell = cells[c];
        texts.append(c < kPath ? platform::latin1(cell) : platform::fileName(cell));
        // Each column is passed with its current width to FitColumnWidth and resized only when the
        // result differs.
        const int width = TDm::FitColumnWidth(cell, ListView1->columnWidth(c));
        if (width != ListView1->columnWidth(c))
            ListView1->setColumnWidth(c, width);
    }
    ListView1->addTopLevelItem(new SongRow(texts, dm.GetSong(index)));
    UpdateSelectionCaption();
    UpdateListButtons();
}

// The row's number is trusted only when that library entry still has the row's song file. For
// example, if row "000012" was made for a.mp3 and a rescan gave 000012 to b.mp3, the song is
// looked up again by a.mp3. A row without a song gives -1.
int TaSongSel::SelectionRowSong(const QTreeWidgetItem* row) const {
    const kv::Song* song = SongOfRow(row);
    if (!song)
        return -1;
    const TDm& dm = *forms_.Dm;
    const int index = dm.FindSongByNo(Cell(row, kSongNo));
    if (index >= 0 && dm.GetSongFile(index) == song->file)
        return index;
    return dm.FindSongByFile(song->file);
}

std::string TaSongSel::PlaylistName() const {
    return platform::fromFileName(Label12->text());
}

void TaSongSel::SetPlaylistName(std::string_view name) {
    Label12->setText(platform::fileName(name));
}

// With the name "Party" and 3 rows, the caption is "  Party (3)  ". With no name and no rows, it
// is "  my Selection   ". The font is replaced only when its boldness must change.
void TaSongSel::UpdateSelectionCaption() {
    const std::string name = PlaylistName();
    const int n = ListView1->topLevelItemCount();
    std::string caption = name.empty() ? "  my Selection " : "  " + name + " ";
    caption += n == 0 ? "  " : "(" + std::to_string(n) + ")  ";
    GroupBox2->setTitle(platform::fileName(caption));
    if (GroupBox2->font().bold() != !name.empty()) {
        QFont f = GroupBox2->font();
        f.setBold(!name.empty());
        GroupBox2->setFont(f);
    }
    // A load repaints once at its end, not once for each of its rows.
    if (!loadingPlaylist_)
        GroupBox2->repaint();
}

// Load is offered only for an empty list; Clear and Save only when the list has rows.
void TaSongSel::UpdateListButtons() {
    const bool any = ListView1->topLevelItemCount() > 0;
    btnClear->setEnabled(any);
    btnSave->setEnabled(any);
    btnLoad->setEnabled(!any);
}

bool TaSongSel::GetSongInfo(std::string_view songNo, SongInfo& info) const {
    info = SongInfo{};
    // The bounds are compared as text, not as numbers, so "000000" and any number that sorts above
    // "999999" return false with info left empty.
    if (songNo < std::string_view("000001") || songNo > std::string_view("999999"))
        return false;
    const TDm& dm = *forms_.Dm;
    const int index = dm.FindSongByNo(songNo);
    if (index < 0)
        return false;
    info.title = dm.GetTitle(index);
    info.artist = dm.GetArtist(index);
    info.album = dm.GetAlbum(index);
    info.genre = dm.GetGenreName(index);
    info.year = dm.GetYear(index);
    info.comment = dm.GetComment(index);
    info.filePath = dm.GetFilePath(index) + dm.GetFileName(index);
    info.songFile = dm.GetSongFile(index);
    // An empty title, artist or album becomes "BLANK" padded with spaces to 30 characters.
    for (std::string* field : {&info.title, &info.artist, &info.album})
        if (field->empty())
            *field = kv::PadRight("BLANK", 30, " ");
    return true;
}

// Callers refresh the caption and buttons themselves after this.
void TaSongSel::ClearSelection() {
    ListView1->clear();
    SaveDialogFileName.clear();
    OpenDialogFileName.clear();
    SetPlaylistName("");
}

// The window closes whether or not the user confirms. Rows whose songs are no longer found are
// reported after the others have been queued and the list has been cleared.
void TaSongSel::btnCloseClick() {
    const int n = ListView1->topLevelItemCount();
    if (n > 0 && kv::ConfirmDlg("Add selection to Song Que?")) {
        TDm& dm = *forms_.Dm;
        // The song each row shows, also when a scan since gave its number to another song.
        std::string missing;
        for (int i = 0; i < n; ++i) {
            const QTreeWidgetItem* row = ListView1->topLevelItem(i);
            const int index = SelectionRowSong(row);
            if (index >= 0) {
                dm.AddSongToQue(dm.GetSongNo(index));
            } else {
                const kv::Song* song = SongOfRow(row);
                missing += "\n\"" + (song ? song->file.text() : Cell(row, kFileName)) + "\"";
            }
        }
        ClearSelection();
        UpdateSelectionCaption();
        UpdateListButtons();
        dm.UpdateSongQueCaption();
        if (!missing.empty())
            platform::dialogs().showMessage(
                "These songs are no longer in the library and were not added to the Song Que:" +
                missing);
    }
    close();
}

void TaSongSel::btnClearClick() {
    if (kv::ConfirmDlg("Clear selection? Are you sure?"))
        ClearSelection();
    // The refresh also runs when the user declines, which leaves the caption and buttons as they
    // were.
    UpdateSelectionCaption();
    UpdateListButtons();
}

void TaSongSel::ListView1ColumnClick(int column) {
    forms_.aMain->SortColumn = column;
    platform::widgets::SortRowsByColumnText(ListView1, column);
}

// Deletes the first selected row in list order, which need not be the row that was clicked. It
// asks for confirmation first, and deleting the item takes it out of the tree.
void TaSongSel::ListView1DblClick() {
    QTreeWidgetItem* first = nullptr;
    for (int i = 0; i < ListView1->topLevelItemCount() && !first; ++i)
        if (ListView1->topLevelItem(i)->isSelected())
            first = ListView1->topLevelItem(i);
    if (!first) {
        platform::dialogs().showMessage("Please select Song to delete.");
        return;
    }
    if (!kv::ConfirmDlg("Delete \"" + platform::boxPart(first->text(kTitle)) + "\"?"))
        return;
    delete first;
    UpdateSelectionCaption();
    UpdateListButtons();
}

void TaSongSel::ListView1KeyDown(int key) {
    if (key != Qt::Key_Delete)
        return;
    // Unlike a double click, Delete removes every selected row without asking. Deleting each item
    // detaches it from the list.
    qDeleteAll(ListView1->selectedItems());
    UpdateSelectionCaption();
    UpdateListButtons();
}

}  // namespace sonpad
