/*
 * Wraps a tree row around its song; clone copies the whole row, so a copied row keeps the same
 * song.
 */
#include "client/song_row.h"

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

}  // namespace sonpad
