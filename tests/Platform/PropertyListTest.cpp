/*
 * Feeds platform::parsePropertyList with small property lists in the binary and XML forms and
 * checks the value that comes out, or that none does. The helpers binaryPropertyList and
 * xmlPropertyList wrap a single object, so a case spells out just that object. Strings are
 * recognized but come back as Kind::other, without their content.
 */
#include "Platform/PropertyList.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

using platform::PropertyListValue;
using testsupport::binaryPropertyList;
using testsupport::xmlPropertyList;
using Kind = PropertyListValue::Kind;

TEST(PropertyList, ReadsBooleansNumbersAndRecognizesOtherKinds)
{
    // The defaults are also expectations: the loop compares all fields, so a value of one kind
    // must leave the fields of the others at false or zero.
    struct Case {
        const char *label;
        QByteArray bytes;
        Kind kind;
        bool boolean = false;
        qint64 integer = 0;
        double real = 0;
    };
    // Byte strings carry an explicit length because a zero byte would otherwise end them early.
    // Integers are big-endian: 01 00 after the marker gives 256, and eight ff bytes give -1. The
    // string case is split after its marker since the hex escape would swallow the letters "abc"
    // as further digits.
    const Case cases[] = {
        {"binary true", binaryPropertyList(QByteArray("\x09", 1)), Kind::boolean, true},
        {"binary false", binaryPropertyList(QByteArray("\x08", 1)), Kind::boolean, false},
        {"binary int 0", binaryPropertyList(QByteArray("\x10\x00", 2)), Kind::integer, false, 0},
        {"binary int 1", binaryPropertyList(QByteArray("\x10\x01", 2)), Kind::integer, false, 1},
        {"binary int 2 bytes", binaryPropertyList(QByteArray("\x11\x01\x00", 3)), Kind::integer, false, 256},
        {"binary int -1", binaryPropertyList(QByteArray("\x13\xff\xff\xff\xff\xff\xff\xff\xff", 9)),
         Kind::integer, false, -1},
        {"binary 128-bit zero", binaryPropertyList(QByteArray(17, '\0').replace(0, 1, "\x14")), Kind::integer,
         false, 0},
        {"binary double 0.5", binaryPropertyList(QByteArray("\x23\x3f\xe0\x00\x00\x00\x00\x00\x00", 9)),
         Kind::real, false, 0, 0.5},
        {"binary string",
         binaryPropertyList(QByteArray("\x53"
                                       "abc",
                                       4)),
         Kind::other},
        {"xml true", xmlPropertyList("<true/>"), Kind::boolean, true},
        {"xml false", xmlPropertyList("<false/>"), Kind::boolean, false},
        {"xml integer", xmlPropertyList("<integer> 0 </integer>"), Kind::integer, false, 0},
        {"xml negative integer", xmlPropertyList("<integer>-7</integer>"), Kind::integer, false, -7},
        {"xml real", xmlPropertyList("<real>2.5</real>"), Kind::real, false, 0, 2.5},
        {"xml string", xmlPropertyList("<string>yes</string>"), Kind::other},
        {"xml without declaration", QByteArray("<plist><true/></plist>"), Kind::boolean, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<PropertyListValue> value = platform::parsePropertyList(c.bytes);
        // Ends the test here, as the lines below dereference the value.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->kind, c.kind);
        EXPECT_EQ(value->boolean, c.boolean);
        EXPECT_EQ(value->integer, c.integer);
        EXPECT_DOUBLE_EQ(value->real, c.real);
    }
}

TEST(PropertyList, RefusesBytesThatAreNoPropertyList)
{
    QByteArray badTrailer = binaryPropertyList(QByteArray("\x09", 1));
    // The file's last byte is the low byte of the offset table's position.
    badTrailer[badTrailer.size() - 1] = char(200); // offset table beyond the end
    QByteArray badTop = binaryPropertyList(QByteArray("\x09", 1));
    // The last eight bytes hold the table's position and the eight before them the top object's
    // number, so this is that number's low byte.
    badTop[badTop.size() - 9] = 5; // top object 5 of 1
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("garbage \x01\x02\x03"),
        QByteArray("bplist00\x09"),
        badTrailer,
        badTop,
        binaryPropertyList(QByteArray("\x13\x01", 2)), // integer cut short
        xmlPropertyList("<integer>twelve</integer>"),
        QByteArray("<plist><true/>"),
        QByteArray("<html><true/></html>"),
    };
    for (const QByteArray &bytes : cases) {
        // Shown as hex, since some cases are not printable.
        SCOPED_TRACE(bytes.toHex().toStdString());
        EXPECT_FALSE(platform::parsePropertyList(bytes).has_value());
    }
}
