#pragma once

#include "DesignSystem/Animator.h"

#include <QList>
#include <QWidget>

#include <memory>

namespace screens {

// Bursts of confetti over the widget it covers; each burst falls for 1.6 s
// and is gone. Passes every click through, is hidden from accessibility and
// shows nothing while motion is reduced.
class ConfettiOverlay : public QWidget {
    Q_OBJECT
public:
    ConfettiOverlay(int pieces, QWidget *parent);
    ~ConfettiOverlay() override;
    void fire();
    int activeBursts() const { return int(m_bursts.size()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Burst;
    int m_pieces;
    quint32 m_seed = 1;
    std::vector<std::unique_ptr<Burst>> m_bursts;
};

} // namespace screens
