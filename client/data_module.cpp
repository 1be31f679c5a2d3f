/*
 * TDm works on the forms that forms_ reaches: it reads song fields by library index from the main
 * window's SongLibrary and finds songs through index_ by file name, own name or number, or by a
 * linear scan for a file Name. AddSongToQue turns a found song number into a queue row, widening
 * the queue columns to fit and refreshing the group caption. RefreshPlaylistCombo borrows the
 * setup window's file list box to read the playlist folder into the main window's combo.
 */
#include "client/data_module.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <set>

#include "client/main_window.h"
#include "client/setup_window.h"
#include "client/song_row.h"
#include "client/song_sel_window.h"
#include "common/column_width.h"
#include "common/conversion.h"
#include "common/song_record.h"
#include "common/text_helpers.h"
#include "platform/ascii.h"
#include "platform/errors.h"
#include "platform/qt/text_edge.h"
#include "platform/widgets/status_panels.h"

namespace sonpad {
namespace {

// Only A to Z change; the rest of a name keeps its bytes.
std::string LowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// "party.ply" -> "Party.ply"
std::string PlaylistItem(std::string_view fileName) {
    // Lower-cases first, then trims, then upper-cases the first character: " PARTY.PLY" becomes
    // "Party.ply".
    std::string item = kv::Trim(LowerCase(fileName));
    if (!item.empty())
        item[0] = kv::UpperCase(item.substr(0, 1))[0];
    return item;
}

}  // namespace

TDm::TDm(ClientForms& forms) : forms_(forms) {}

void TDm::SetStatusText(int panel, std::string_view text) {
    platform::widgets::StatusPanels* bar = forms_.aMain->StatusBar1;
    bar->SetText(panel, text);
    // Repaints at once, so the text shows before control returns to the event loop.
    bar->repaint();
}

void TDm::UpdateSongQueCaption() {
    TaMain& main = *forms_.aMain;
    const int n = main.ListView1->topLevelItemCount();
    std::string caption = "[ SONG QUE ]";
    // For example, 12 rows with 3 played and 1 repeated give "[ SONG QUE (Total/Played/Repeat:
    // 12/3/1) ]". An empty queue keeps the plain caption.
    if (n >= 1)
        caption = "[ SONG QUE (Total/Played/Repeat: " + std::to_string(n) + "/" +
                  std::to_string(main.PlayedCount) + "/" + std::to_string(main.RepeatCount) + ") ]";
    main.GroupSongQue->setTitle(platform::latin1(caption));
}

void TDm::RefreshPlaylistCombo() {
    TaMain& main = *forms_.aMain;
    TaSetup& setup = *forms_.aSetup;
    // The set sorts the names ignoring A-Z case and drops any that differ only in that case.
    std::set<std::string, platform::ascii::LessNoCaseAz> items;
    setup.FileListBox1.SetMask("*.PLY");
    setup.FileListBox1.SetDirectory(kv::Trim(platform::fromFileName(setup.Edit2->text())));
    const auto& names = setup.FileListBox1.Items();
    // When the folder holds no playlists, the combo and Label6 are left as they were.
    if (!names.empty()) {
        for (const std::string& name : names)
            items.insert(PlaylistItem(name));
        main.ComboBox2->clear();
        QStringList texts;
        for (const std::string& item : items)
            texts.append(platform::fileName(item));
        main.ComboBox2->addItems(texts);
        main.ComboBox2->setCurrentIndex(-1);  // no text: no playlist is chosen, as the count says
        main.Label6->setText("0");
    }
    // The list box is left on an empty mask and the root folder, whatever folder was read.
    setup.FileListBox1.SetMask("");
    setup.FileListBox1.SetDirectory("/");
}

const kv::Song& TDm::GetSong(int index) const {
    const auto& library = forms_.aMain->SongLibrary;
    // A negative or too-large index throws with the index in the message, instead of reading out
    // of range.
    if (index < 0 || static_cast<size_t>(index) >= library.size())
        throw platform::Error("List index out of bounds (" + std::to_string(index) + ")");
    return library[static_cast<size_t>(index)];
}

std::string TDm::GetSongNo(int index) const {
    // Each field getter trims what it takes from Record(index).
    return kv::Trim(kv::RecordSongNumber(Record(index)));
}
std::string TDm::GetTitle(int index) const {
    return kv::Trim(kv::RecordTitle(Record(index)));
}
std::string TDm::GetArtist(int index) const {
    return kv::Trim(kv::RecordArtist(Record(index)));
}
std::string TDm::GetAlbum(int index) const {
    return kv::Trim(kv::RecordAlbum(Record(index)));
}
std::string TDm::GetYear(int index) const {
    return kv::Trim(kv::RecordYear(Record(index)));
}
std::string TDm::GetComment(int index) const {
    return kv::Trim(kv::RecordComment(Record(index)));
}
std::string TDm::GetFilePath(int index) const {
    return kv::ExtractFilePath(kv::Trim(kv::RecordPath(Record(index))));
}
std::string TDm::GetFileName(int index) const {
    return kv::ExtractFileName(kv::Trim(kv::RecordPath(Record(index))));
}

std::string TDm::GetGenreName(int index) const {
    // An empty code gives "BLANK" and a non-number gives "<error>". Otherwise only the low 8 bits
    // pick the name, so "300" looks up 44.
    const std::string code = kv::Trim(kv::RecordGenre(Record(index)));
    if (code.empty())
        return "BLANK";
    std::int32_t value = 0;
    if (!kv::TryStrToInt(code, value))
        return "<error>";
    return kv::Trim(forms_.aSongSel->GenreName(static_cast<std::uint8_t>(value & 0xFF)));
}

int TDm::FindSongByFileName(std::string_view fileName) const {
    // The file name is upper-cased before the index is searched.
    return index_.FindByFileName(forms_.aMain->SongLibrary, kv::UpperCase(fileName));
}

int TDm::FindSongByName(std::string_view name) const {
    // A match on the song's own name wins, and the file name is tried only when there is none.
    const int own = index_.FindByOwnName(forms_.aMain->SongLibrary, name);
    return own >= 0 ? own : FindSongByFileName(name);
}

int TDm::FindSongByTrimmedName(std::string_view name) const {
    const int index = FindSongByName(name);
    // The name is tried as given first, then trimmed, so " song1.mp3" falls back to "song1.mp3".
    return index >= 0 ? index : FindSongByName(kv::Trim(name));
}

int TDm::FindSongByNo(std::string_view songNo) const {
    return index_.FindByNumber(forms_.aMain->SongLibrary, songNo);
}

// A linear scan that returns the first entry with an equal Name, or -1 when there is none.
int TDm::FindSongByFile(const platform::files::Name& file) const {
    const auto& library = forms_.aMain->SongLibrary;
    for (size_t i = 0; i < library.size(); ++i)
        if (library[i].file == file)
            return static_cast<int>(i);
    return -1;
}

void TDm::AddSongToQue(std::string_view songNo) {
    // An unknown number adds no row, but the caption is still refreshed.
    const int index = FindSongByNo(songNo);
    if (index >= 0) {
        QTreeWidget* queue = forms_.aMain->ListView1;
        queue->setColumnWidth(0, FitColumnWidth(songNo, queue->columnWidth(0)));
        const std::string cells[] = {GetTitle(index), GetArtist(index), GetFilePath(index),
                                     GetFileName(index)};
        QStringList texts{platform::latin1(songNo)};
        // Columns 1 to 4 hold title, artist, path and file name. Each column only grows to fit its
        // cell, and the last two are converted as file names.
        for (int c = 1; c <= 4; ++c) {
            const std::string& cell = cells[c - 1];
            queue->setColumnWidth(c, FitColumnWidth(cell, queue->columnWidth(c)));
            texts.append(c <= 2 ? platform::latin1(cell) : platform::fileName(cell));
        }
        auto* row = new SongRow(texts, GetSong(index));
        const auto& images = forms_.aMain->ImageList1;
        if (!images.empty())
            row->setIcon(0, images.front());  // not played yet
        // The tree takes ownership of the new row once it is added.
        queue->addTopLevelItem(row);
        // QueueFileOwned is set only when a row was really added.
        forms_.aMain->QueueFileOwned = true;
    }
    UpdateSongQueCaption();
}

int TDm::FitColumnWidth(std::string_view text, int width) {
    return kv::FitColumnWidth(text, width);
}

}  // namespace sonpad
