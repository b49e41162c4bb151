#pragma once

#include <QImage>
#include <QRect>
#include <QString>

namespace namer {

// The text of a band of one line (a title bar, a dialog's line beside its
// icon), read on the calling thread's engine; empty when it holds none or the
// engine is unsure of it. Only the widest run of ink is read: a window's icon
// and buttons stand apart from the text at the band's ends.
QString readBand(const QImage &grey, QRect bar);

} // namespace namer
