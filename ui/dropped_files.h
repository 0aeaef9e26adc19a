#pragma once

#include <QList>

#include "core/launch/converter_launch.h"
#include "ui/input_list.h"

class QUrl;

namespace notarex {

// The local files among dropped `urls` that `filter` accepts, in order, as input rows, with
// the system's separators ("\" on Windows); the bytes of names that are not valid UTF-8 are
// kept, other schemes (and on Linux other hosts) are left out.
InputRowBatch DroppedInputRows(const QList<QUrl>& urls, const notarex::MidiFileFilter& filter);

}  // namespace notarex
