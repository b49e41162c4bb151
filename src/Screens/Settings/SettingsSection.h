#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace screens {

// One group of a settings form: an optional header above a raised rounded
// box of rows, each divided from the next by a hairline, and an optional
// footer below. Header and footer are plain text.
class SettingsSection : public QWidget {
    Q_OBJECT

public:
    SettingsSection(const QString &header, const QString &footer, QWidget *parent = nullptr);

    void addRow(QWidget *row);
    // Removes every row; they are deleted once control returns to the event loop.
    void clearRows();
    QLabel *headerLabel() const { return m_header; }
    QLabel *footerLabel() const { return m_footer; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyLook();

    QLabel *m_header;
    QLabel *m_footer;
    QWidget *m_box;
    QVBoxLayout *m_rows;
    QList<QWidget *> m_dividers;
};

} // namespace screens
