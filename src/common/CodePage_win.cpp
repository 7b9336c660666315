#include "common/CodePage.h"
#include "common/cp936/CodePage936.h"

#include <string>
#include <string_view>

// Windows has no iconv, and Wine has no code page 54936: GB18030 over the system's code page 936, which
// gives the same bytes and text as the iconv conversion of CodePage.cpp.
QByteArray CodePage::fromUnicode(const QString& text)
{
    const std::string bytes = win::systemGb18030().encode(std::u16string_view(
        reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString CodePage::toUnicode(const QByteArray& bytes)
{
    const std::u16string text = win::systemGb18030().decode(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}
