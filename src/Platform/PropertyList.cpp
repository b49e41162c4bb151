/*
 * Reads the top value of a property list, binary or XML, into one small value holding a boolean,
 * an integer or a real. The leading bytes choose the parser, and both parsers follow the same
 * contract: damaged input gives no value, while a well-placed value of another type gives kind
 * other, its contents not read. The binary path goes from the trailer to the offset table to the
 * object, checking each position before it is used.
 */
#include "Platform/PropertyList.h"

#include <QXmlStreamReader>

#include <cstring>

namespace platform {

namespace {

using Value = PropertyListValue;

// Big-endian unsigned integer of size bytes at offset; none when out of range.
std::optional<quint64> readBigEndian(const QByteArray &bytes, qint64 offset, int size)
{
    // This also vets sizes taken from the data: an offset size of 0 or 9 fails here, since a
    // quint64 holds at most 8 bytes.
    if (size < 1 || size > 8 || offset < 0 || offset + size > bytes.size())
        return std::nullopt;
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | static_cast<quint8>(bytes[offset + i]);
    return value;
}

std::optional<Value> parseBinary(const QByteArray &bytes)
{
    constexpr int headerSize = 8;
    constexpr int trailerSize = 32;
    if (bytes.size() < headerSize + 1 + trailerSize)
        return std::nullopt;
    // The trailer is found from the end of the data; it says how wide the table's entries are,
    // which object is the top one and where the table starts.
    const qint64 trailer = bytes.size() - trailerSize;
    const int offsetSize = static_cast<quint8>(bytes[trailer + 6]);
    const auto objectCount = readBigEndian(bytes, trailer + 8, 8);
    const auto topObject = readBigEndian(bytes, trailer + 16, 8);
    const auto tableOffset = readBigEndian(bytes, trailer + 24, 8);
    if (!objectCount || !topObject || !tableOffset || *topObject >= *objectCount ||
        *tableOffset >= static_cast<quint64>(trailer) || *tableOffset < headerSize)
        return std::nullopt;
    // With a table at 100, 2-byte entries and top object 3, the entry is read at 106.
    const auto objectOffset =
        readBigEndian(bytes, static_cast<qint64>(*tableOffset + *topObject * offsetSize), offsetSize);
    // Past this check the marker byte lies between header and table, so indexing it below stays in
    // range.
    if (!objectOffset || *objectOffset < headerSize || *objectOffset >= *tableOffset)
        return std::nullopt;

    // An object ends before the offset table.
    const QByteArray objects = bytes.left(static_cast<qsizetype>(*tableOffset));
    const qint64 at = static_cast<qint64>(*objectOffset);
    const quint8 marker = static_cast<quint8>(objects[at]);
    const int high = marker >> 4;
    const int low = marker & 0x0f;
    Value value;
    if (marker == 0x08 || marker == 0x09) {
        value.kind = Value::Kind::boolean;
        value.boolean = marker == 0x09;
    } else if (high == 0x1) {
        value.kind = Value::Kind::integer;
        if (low <= 3) {
            // The low four bits hold the size as a power of two: marker 0x11 means 2 bytes, so 11
            // 01 00 gives 256.
            const int size = 1 << low;
            const auto raw = readBigEndian(objects, at + 1, size);
            if (!raw)
                return std::nullopt;
            // Sizes below 8 bytes are unsigned; 8 bytes are two's complement.
            value.integer = static_cast<qint64>(*raw);
        } else if (low == 4) {
            // Sixteen bytes are read as two halves and reduced to whether the number is zero: 1 or
            // 0.
            const auto upper = readBigEndian(objects, at + 1, 8);
            const auto lower = readBigEndian(objects, at + 9, 8);
            if (!upper || !lower)
                return std::nullopt;
            value.integer = (*upper | *lower) != 0 ? 1 : 0;
        } else {
            return std::nullopt;
        }
    } else if (high == 0x2) {
        value.kind = Value::Kind::real;
        // Read before the size is judged, which is harmless: a width over 8 gives none, and the
        // branches below accept just 4 and 8 bytes.
        const auto raw = readBigEndian(objects, at + 1, 1 << low);
        if (low == 2 && raw) {
            const quint32 bits = static_cast<quint32>(*raw);
            float f;
            // Copies the bit pattern; a cast would convert the number instead.
            std::memcpy(&f, &bits, sizeof f);
            value.real = f;
        } else if (low == 3 && raw) {
            const quint64 bits = *raw;
            std::memcpy(&value.real, &bits, sizeof value.real);
        } else {
            return std::nullopt;
        }
    } else {
        value.kind = Value::Kind::other;
    }
    return value;
}

std::optional<Value> parseXml(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != u"plist")
        return std::nullopt;
    // The first element inside the root is the value; an empty root has none.
    if (!xml.readNextStartElement())
        return std::nullopt;
    const QString element = xml.name().toString();
    Value value;
    if (element == u"true" || element == u"false") {
        value.kind = Value::Kind::boolean;
        value.boolean = element == u"true";
        xml.skipCurrentElement();
    } else if (element == u"integer") {
        bool ok = false;
        value.kind = Value::Kind::integer;
        // Decimal only: empty text, or a number beyond 64 bits, fails the whole parse.
        value.integer = xml.readElementText().trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    } else if (element == u"real") {
        bool ok = false;
        value.kind = Value::Kind::real;
        value.real = xml.readElementText().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        value.kind = Value::Kind::other;
        xml.skipCurrentElement();
    }
    // The rest of the document must be well formed too.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<PropertyListValue> parsePropertyList(const QByteArray &bytes)
{
    if (bytes.startsWith("bplist00"))
        return parseBinary(bytes);
    // Trimming serves this test alone; the parser gets the bytes as they came.
    if (bytes.trimmed().startsWith('<'))
        return parseXml(bytes);
    return std::nullopt;
}

} // namespace platform
