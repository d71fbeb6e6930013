/*
 * Converts between a splitter's list of pane sizes and a single divider position, measured along
 * the axis its panes are laid out on.
 */
#include "app/main_window/splitter_position.h"

#include <QSplitter>
#include <algorithm>

namespace karvelin {

int SplitterLength(const QSplitter& splitter) {
    return splitter.orientation() == Qt::Horizontal ? splitter.width() : splitter.height();
}

int SplitterPosition(const QSplitter& splitter) {
    const QList<int> sizes = splitter.sizes();
    return sizes.isEmpty() ? 0 : sizes.front();
}

void SetSplitterPosition(QSplitter& splitter, int position) {
    const int length = SplitterLength(splitter);
    // A hand-edited position outside the splitter would overflow the rest.
    position = std::clamp(position, 0, std::max(0, length));
    // With length 300, handle 5 and position 300 the rest is -5, which the next line raises to 0.
    const int rest = length - splitter.handleWidth() - position;
    splitter.setSizes({position, std::max(0, rest)});
}

}  // namespace karvelin
