/*
 * Purges flagged text from the store through runGated, catching no store error here.
 */
#include "Pipeline/Pipeline.h"

namespace pipeline {

QFuture<int> Pipeline::purgeFlaggedText()
{
    return runGated<int>([this] { return m_store->purgeFlaggedText(); });
}

} // namespace pipeline
