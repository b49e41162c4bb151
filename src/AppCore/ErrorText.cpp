/*
 * Turns a failure into text by rethrowing it, so that the first matching catch clause decides
 * where the words come from.
 */
#include "AppCore/ErrorText.h"

#include "Platform/FileSystemError.h"

#include <QException>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace appcore {

namespace {

QString typeName(const std::type_info *type)
{
    if (!type)
        return {};
    int status = 0;
    // The demangler allocates its result with malloc, so free must release it; a name it cannot
    // demangle is returned as the runtime spells it.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : type->name());
}

} // namespace

QString errorText(const std::exception_ptr &error)
{
    // Rethrowing a null pointer is undefined, so it has to be turned away first.
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const QUnhandledException &wrapped) {
        // QUnhandledException is itself a std::exception: placed after that clause, the wrapper's
        // text would hide the inner error.
        if (wrapped.exception())
            return errorText(wrapped.exception());
        return QString::fromUtf8(wrapped.what());
    } catch (const std::exception &failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return typeName(abi::__cxa_current_exception_type());
    }
}

QString currentErrorText()
{
    return errorText(std::current_exception());
}

QString reasonText(const std::exception &error)
{
    if (const auto *fileSystem = dynamic_cast<const platform::FileSystemError *>(&error))
        return fileSystem->reason();
    return QString::fromUtf8(error.what());
}

} // namespace appcore
