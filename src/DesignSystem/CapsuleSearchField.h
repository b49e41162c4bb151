#pragma once

#include "DesignSystem/GlassFrame.h"

class QLineEdit;
class QToolButton;

namespace design {

class SymbolView;

// A one-line search field in a glass capsule: a magnifier, the plain text
// field, and a clear button shown only while there is text. The caller owns
// the text and the focus through the accessors and signals below.
class CapsuleSearchField : public GlassFrame {
    Q_OBJECT
public:
    CapsuleSearchField(const QString &prompt, double height, const QFont &font, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // Gives or takes the keyboard focus of the text field.
    void setFieldFocus(bool focused);
    bool hasFieldFocus() const;

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *clearButton() const { return m_clear; }

Q_SIGNALS:
    void textChanged(const QString &text);
    void fieldFocusChanged(bool focused);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void refreshColors();

    QLineEdit *m_edit;
    QToolButton *m_clear;
};

} // namespace design
