#include "Pipeline/Pipeline.h"

#include <stdexcept>

namespace pipeline {

namespace {
[[noreturn]] void unavailable() { throw std::logic_error("not available yet"); }
} // namespace

QFuture<store::Screenshot> Pipeline::undo(qint64)
{
    return runGated<store::Screenshot>([]() -> store::Screenshot { unavailable(); });
}

QFuture<store::Screenshot> Pipeline::renameManually(qint64, const QString &)
{
    return runGated<store::Screenshot>([]() -> store::Screenshot { unavailable(); });
}

QFuture<store::Screenshot> Pipeline::renameAgain(qint64)
{
    return runGated<store::Screenshot>([]() -> store::Screenshot { unavailable(); });
}

QFuture<void> Pipeline::trash(qint64)
{
    return runGated<void>([] { unavailable(); });
}

store::Screenshot Pipeline::loadVerified(qint64) { unavailable(); }
store::Screenshot Pipeline::performUndo(const store::Screenshot &) { unavailable(); }

} // namespace pipeline
