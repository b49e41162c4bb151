#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

namespace screens {

class IconButton;

// A capsule-shaped search field: a magnifier, a plain line edit and a
// clear button that shows while there is text.
class PopoverSearchField : public QWidget {
    Q_OBJECT

public:
    PopoverSearchField(const QString &prompt, int height, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    IconButton *clearButton() const { return m_clear; }
    QString text() const;
    void setText(const QString &text);

Q_SIGNALS:
    void textEdited(const QString &text);
    void submitted();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void applyColors();

    QLineEdit *m_edit;
    IconButton *m_clear;
};

} // namespace screens
