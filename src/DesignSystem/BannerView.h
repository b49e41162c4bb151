#pragma once

#include "DesignSystem/GlassFrame.h"

class QLabel;

// A short notice on control glass: a symbol, the text (wrapping onto as many
// lines as it needs, shown as plain text) and an action widget at the
// trailing end, at least 4 px from the text.
namespace design {

class BannerView : public GlassFrame {
    Q_OBJECT
public:
    // Takes `action` as a child; it may be null.
    BannerView(const QString &symbol, const QString &text, QWidget *action, QWidget *parent = nullptr);

    QLabel *textLabel() const { return m_text; }
    QWidget *action() const { return m_action; }

private:
    QLabel *m_text;
    QWidget *m_action;
};

} // namespace design
