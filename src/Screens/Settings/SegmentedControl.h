#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QToolButton;

namespace screens {

// A row of exclusive segments with plain-text titles. Setting the current
// segment from code emits nothing; a click emits chosen, also on the segment
// already current.
class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    explicit SegmentedControl(const QString &accessibleName, QWidget *parent = nullptr);

    void addSegment(const QString &title);
    int count() const { return int(m_buttons.size()); }
    QString title(int index) const;
    QToolButton *segment(int index) const { return m_buttons.value(index); }
    // The checked segment, or -1.
    int currentIndex() const;
    // -1 checks none.
    void setCurrentIndex(int index);

Q_SIGNALS:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyLook();

    QHBoxLayout *m_layout;
    QButtonGroup *m_group;
    QList<QToolButton *> m_buttons;
};

} // namespace screens
