#pragma once
// A list's header measured in its own font.
//
// QHeaderView measures every section with a bold copy of the header's font (so that a
// highlighted section would still fit), and the first of those measures loads the font's
// bold face: at start that was most of what the main window's lists cost beyond their
// rows. Our lists never highlight a section, and a font's plain and bold faces are of one
// height, so sections that carry a size hint measured in the plain face (Qt::SizeHintRole,
// which the header takes as it is) give the header the height it always had.
//
// Besides the header's height only fitting a column to its contents reads the hints: a
// section in ResizeToContents mode (our lists keep the default, Interactive) or the
// operator's double click on the edge of a section. Widths in the plain face would fit
// narrower than before, so the first double click on the header hands the measuring back
// to the header (the hints are taken away) before the header sees the click.

class QHeaderView;
class QSize;
class QTreeWidget;

// Gives every section of the list's header a hint measured in the header's font, now and
// whenever a caption (or another header datum) changes or the header's font or style
// does, until the operator double-clicks the header.
void MeasureHeaderInItsFont(QTreeWidget* list);

// The size the style gives section `logicalIndex` of `header`: what QHeaderView measures
// for it, in the header's font as it is rather than a bold copy.
QSize HeaderSectionSizeInItsFont(const QHeaderView* header, int logicalIndex);
