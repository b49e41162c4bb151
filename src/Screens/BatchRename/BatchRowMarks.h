#pragma once

#include "DesignSystem/Animator.h"

#include <QCheckBox>
#include <QPixmap>
#include <QWidget>

namespace screens {

// The include box of a batch row, drawn at the row's opacity so that it dims
// with the rest of the row.
class DimmingCheckBox : public QCheckBox {
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_opacity = 1;
};

// The status mark at the end of a batch row: the renamed check mark, which
// grows in (and shrinks away) with a fade; the warning symbol; or the
// "Already named" capsule.
class BatchStatusMark : public QWidget {
    Q_OBJECT

public:
    enum class Kind { none, renamed, error, alreadyNamed };

    explicit BatchStatusMark(QWidget *parent = nullptr);

    // Shows `kind`; the check mark comes and goes with `animation` (none
    // sets it at once), and only fades when `fadeOnly`.
    void showKind(Kind kind, const QString &text, const QPixmap &symbol, bool animate,
                  const design::Animation &animation, bool fadeOnly);
    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }
    // How far the check mark has come in: 0 gone, 1 whole.
    double markProgress() const { return m_mark.value(); }
    // The scale the check mark is drawn at now.
    double markScale() const;
    QSize sizeHint() const override;
    // The row's opacity, which the mark is drawn at as well.
    void setRowOpacity(double opacity);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Kind m_kind = Kind::none;
    // The check mark still shrinking away after its row was put back.
    bool m_markLeaving = false;
    bool m_fadeOnly = false;
    double m_rowOpacity = 1;
    QString m_text;
    QPixmap m_symbol;
    QPixmap m_check;
    design::Animator m_mark;
};

} // namespace screens
