#pragma once

#include <QCoreApplication>
#include <QString>

// The texts the design system's own views show; callers' texts are shown
// as given.
namespace design::texts {

inline QString searchScreenshots()
{
    return QCoreApplication::translate("design", "Search screenshots");
}
inline QString clearSearch()
{
    return QCoreApplication::translate("design", "Clear search");
}
inline QString sensitive()
{
    return QCoreApplication::translate("design", "Sensitive");
}
inline QString containsSensitiveInformation()
{
    return QCoreApplication::translate("design", "Contains sensitive information");
}

} // namespace design::texts
