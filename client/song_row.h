#pragma once

#include <QStringList>
#include <string>

#include "common/song.h"
#include "platform/widgets/text_sort.h"

namespace sonpad {

// A row of the song queue or of my Selection: the texts it shows and the song it was made
// for, so whatever the row names (the wire, the list files, a copy) is that song's own file.
class SongRow : public platform::widgets::TextSortItem {
  public:
    SongRow(const QStringList& texts, kv::Song song);
    const kv::Song& Song() const { return song_; }
    QTreeWidgetItem* clone() const override;

  private:
    kv::Song song_;
};

// The song of a row made as a SongRow; none for any other row.
const kv::Song* SongOfRow(const QTreeWidgetItem* row);

}  // namespace sonpad
