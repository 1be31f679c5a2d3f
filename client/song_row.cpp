#include "client/song_row.h"

#include "common/song_record.h"

namespace sonpad {

SongRow::SongRow(const QStringList& texts, kv::Song song)
    : TextSortItem(texts), song_(std::move(song)) {}

QTreeWidgetItem* SongRow::clone() const {
    return new SongRow(*this);
}

const kv::Song* SongOfRow(const QTreeWidgetItem* row) {
    const auto* songRow = dynamic_cast<const SongRow*>(row);
    return songRow ? &songRow->Song() : nullptr;
}

std::string OwnFileName(const kv::Song& song) {
    return kv::ExtractFileName(song.file.text());
}

}  // namespace sonpad
