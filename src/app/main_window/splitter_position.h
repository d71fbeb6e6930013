#pragma once

class QSplitter;

namespace karvelin {

// The length a splitter divides: its width when its panes stand side by side, else its height.
int SplitterLength(const QSplitter& splitter);

// The splitter's position is the size of its first pane.
int SplitterPosition(const QSplitter& splitter);

// Puts the divider at `position`, kept inside the splitter; the second pane takes the rest.
void SetSplitterPosition(QSplitter& splitter, int position);

}  // namespace karvelin
