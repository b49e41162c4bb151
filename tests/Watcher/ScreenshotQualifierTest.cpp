/*
 * Exercises two decisions about files on disk: whether a file counts as a screenshot, and whether
 * it is young enough to be fresh. The first test walks one table: for each row it writes a real
 * file, attaches an extended attribute if the row carries one, and compares the qualifier's
 * verdict with the expected one. The second writes a single file, reads back its creation date and
 * derives every "now" it passes from that date, so the age limits are tested exactly, however
 * slowly the test runs.
 */
#include "Watcher/ScreenshotQualifier.h"
#include "Platform/ExtendedAttributes.h"
#include "Support/TestFiles.h"
#include "Watcher/FreshAttributes.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using testsupport::binaryPropertyList;
using testsupport::xmlPropertyList;
using watcher::FreshAttributes;
using watcher::ScreenshotQualifier;

// Adds nothing to its base, which supplies path() and url(); both turn a bare name into the same
// file in the fixture's directory.
class ScreenshotTest : public testsupport::AttributeDirTest {};

TEST_F(ScreenshotTest, QualifiesByExtensionHiddenNameFolderAttributeAndPrefix)
{
    // Taken from the qualifier itself, so the test writes under the very key that the qualifier
    // names.
    const QString attribute = ScreenshotQualifier::screenCaptureAttribute();
    struct Case {
        QString name;
        // True lifts the demands on name and attribute, but not those on extension and leading
        // dot: IMG_0001.HEIC qualifies, while scan.tiff and .photo.png still fail.
        bool allImages;
        // Three states: {} means no attribute is written, an engaged but empty QByteArray writes
        // one of zero length, and anything else is written as it stands. IMG_0010.png needs the
        // second state, so {} cannot replace its QByteArray().
        std::optional<QByteArray> captureAttribute;
        bool expected;
    };
    // The rows also pin down finer rules. Date and time must be in range: 2026-12-17_00-29 passes,
    // month 13 and hour 24 do not. A capture counter starts at 1 without leading zeros, so _1 and
    // _12 pass while _0 and _01 fail. An attribute counts as set unless it is false, zero or
    // empty; even bytes that are no property list count as set. Byte values are given with their
    // length because a zero byte inside would otherwise end the array early.
    const Case cases[] = {
        // Prefixes, each kind.
        {u"Screenshot 2026-01-05 at 10.00.00.png"_s, false, {}, true},
        {u"Screen Shot 2019-03-01 at 09.12.44.png"_s, false, {}, true},
        {u"Bildschirmfoto 2026-01-05 um 10.00.00.png"_s, false, {}, true},
        {u"Capture d\u2019\u00e9cran 2026-01-05.png"_s, false, {}, true},
        {u"Capture d'\u00e9cran 2026-01-05.png"_s, false, {}, true},
        {u"Capture d'e\u0301cran 2026-01-05.png"_s, false, {}, true},      // decomposed é
        {u"Capture d\u2019e\u0301cran 2026-01-05.png"_s, false, {}, true}, // decomposed é, typographic
        {u"Captura de ecra\u0303 2026.jpg"_s, false, {}, true},
        {u"N\u00e4ytt\u00f6kuva 2026.jpeg"_s, false, {}, true},
        {u"\u0421\u043d\u0438\u043c\u043e\u043a \u044d\u043a\u0440\u0430\u043d\u0430 2026.png"_s,
         false,
         {},
         true},
        {u"\u30b9\u30af\u30ea\u30fc\u30f3\u30b7\u30e7\u30c3\u30c8 2026.png"_s, false, {}, true},
        {u"\u622a\u5c4f2026-01-05 10.00.00.png"_s, false, {}, true},
        {u"\uc2a4\ud06c\ub9b0\uc0f7 2026.png"_s, false, {}, true},
        {u"\u87a2\u5e55\u622a\u57162026-01-05.png"_s, false, {}, true},
        {u"Screenshot_20260105_100000.png"_s, false, {}, true},
        {u"Screenshot from 2026-01-05 10-00-00.png"_s, false, {}, true},
        // Near misses.
        {u"Screenshot.png"_s, false, {}, false},
        {u"screenshot 2026-01-05.png"_s, false, {}, false},
        {u"Capture d\u2019ecran 2026.png"_s, false, {}, false},
        {u"Screenshot 2026-01-05.gif"_s, false, {}, false},
        {u"Screenshot 2026-01-05"_s, false, {}, false},
        {u"IMG_0001.png"_s, false, {}, false},
        // Linux tools' own default names, as whole names.
        {u"2026-12-17_00-29.png"_s, false, {}, true},    // flameshot
        {u"2026-12-17_00-29-10.png"_s, false, {}, true}, // flameshot with seconds
        {u"2026-12-17_00-29_1.png"_s, false, {}, true},  // flameshot's next capture in that minute
        {u"2026-12-17_00-29_12.png"_s, false, {}, true},
        {u"2026-12-17_00-29-10_3.png"_s, false, {}, true},
        {u"2026-12-17-002907_1600x1000_scrot.png"_s, false, {}, true},
        {u"2026-01-05-235959_2560x1440_scrot.png"_s, false, {}, true},
        {u"ksnip_20261217-002910.png"_s, false, {}, true},
        {u"20261217_00h29m10s_grim.png"_s, false, {}, true},
        // Cameras, phones and documents named by their date are not screenshots.
        {u"IMG_20261217_002907.jpg"_s, false, {}, false},
        {u"20261217_002907.jpg"_s, false, {}, false},
        {u"20261217_002907.png"_s, false, {}, false},
        {u"2026-12-17.png"_s, false, {}, false},
        {u"2026-12-17 Invoice.png"_s, false, {}, false},
        {u"2026-12-17_00-29 copy.png"_s, false, {}, false},
        {u"Scan 2026-12-17_00-29.png"_s, false, {}, false},
        // The tools write PNG; the same stem with another extension is something else.
        {u"2026-12-17_00-29.jpg"_s, false, {}, false},
        {u"ksnip_20261217-002910.jpeg"_s, false, {}, false},
        {u"20261217_00h29m10s_grim.heic"_s, false, {}, false},
        {u"2026-12-17-002907_1600x1000_scrot.jpg"_s, false, {}, false},
        // Partial or malformed patterns.
        {u"2026-12-17_00.png"_s, false, {}, false},
        {u"2026-12-17_00-29-1.png"_s, false, {}, false},
        {u"2026-12-17_00-29_0.png"_s, false, {}, false},
        {u"2026-12-17_00-29_01.png"_s, false, {}, false},
        {u"2026-12-17_00-29_.png"_s, false, {}, false},
        {u"2026-12-17_00-29_1a.png"_s, false, {}, false},
        {u"2026-12-17_00-29_1_2.png"_s, false, {}, false},
        {u"2026-12-17_00-29 _1.png"_s, false, {}, false},
        {u"2026-12-17_00-29_1.jpg"_s, false, {}, false},
        {u"2026-12-17_00_1.png"_s, false, {}, false},
        {u"2026-13-17_00-29.png"_s, false, {}, false},
        {u"2026-12-17_24-00.png"_s, false, {}, false},
        {u"2026-12-17-002907_scrot.png"_s, false, {}, false},
        {u"2026-12-17-002907_1600x1000.png"_s, false, {}, false},
        {u"2026-12-17-002907_x1000_scrot.png"_s, false, {}, false},
        {u"ksnip_20261217.png"_s, false, {}, false},
        {u"ksnip-20261217-002910.png"_s, false, {}, false},
        {u"Ksnip_20261217-002910.png"_s, false, {}, false},
        {u"20261217_00h29m_grim.png"_s, false, {}, false},
        {u"20261217_00h29m10s.png"_s, false, {}, false},
        {u"\u0662\u0660\u0662\u0666-12-17_00-29.png"_s, false, {}, false}, // Arabic-Indic digits
        // Hidden files never, not even with all images.
        {u".Screenshot 2026-01-05.png"_s, false, {}, false},
        {u".photo.png"_s, true, {}, false},
        // All images.
        {u"IMG_0001.HEIC"_s, true, {}, true},
        {u"photo.JPG"_s, true, {}, true},
        {u"scan.tiff"_s, true, {}, false},
        {u"Screenshot 2026-01-05.tiff"_s, true, {}, false},
        // The screen-capture attribute.
        {u"IMG_0001.png"_s, false, binaryPropertyList(QByteArray("\x09", 1)), true},
        {u"IMG_0002.png"_s, false, binaryPropertyList(QByteArray("\x08", 1)), false},
        {u"IMG_0003.png"_s, false, binaryPropertyList(QByteArray("\x10\x00", 2)), false},
        {u"IMG_0004.png"_s, false, binaryPropertyList(QByteArray("\x10\x01", 2)), true},
        {u"IMG_0005.png"_s, false, xmlPropertyList("<true/>"), true},
        {u"IMG_0006.png"_s, false, xmlPropertyList("<false/>"), false},
        {u"IMG_0007.png"_s, false, xmlPropertyList("<integer>0</integer>"), false},
        {u"IMG_0008.png"_s, false, QByteArray("\x00\x17 not a property list", 23), true},
        {u"IMG_0009.png"_s, false, xmlPropertyList("<string>x</string>"), true},
        {u"IMG_0010.png"_s, false, QByteArray(), false}, // present but empty
        // A false attribute does not hide a screenshot's name.
        {u"Screenshot 2026-01-06.png"_s, false, binaryPropertyList(QByteArray("\x08", 1)), true},
    };
    // Files stay in place from row to row, and IMG_0001.png occurs twice: first bare and expected
    // to fail, later with an attribute and expected to pass. Keep the bare row first, so that it
    // cannot meet an attribute left by the other.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A failed setup step ends the whole test, since later verdicts would mean little; a wrong
        // verdict below is only recorded, and the remaining rows still run.
        ASSERT_TRUE(testsupport::writeFile(path(c.name)));
        if (c.captureAttribute) {
            // The attribute belongs to the file, so it can only be written once the file exists; 0
            // means success.
            ASSERT_EQ(platform::xattr::write(path(c.name), attribute, *c.captureAttribute), 0);
        }
        EXPECT_EQ(ScreenshotQualifier::qualifies(url(c.name), c.allImages), c.expected);
    }
}

// The limit is inclusive and compared more finely than in whole seconds; a file without a creation
// date is never fresh.
TEST_F(ScreenshotTest, FreshnessJudgesTheCreationDateAgainstTheAgeLimit)
{
    ASSERT_TRUE(testsupport::writeFile(path(u"a.png"_s)));
    const std::optional<QDateTime> created = FreshAttributes::creationDate(url(u"a.png"_s));
    ASSERT_TRUE(created.has_value());
    // Only shows that the date is a plausible "just now": up to 60 seconds off in either direction
    // is accepted.
    EXPECT_LE(qAbs(created->secsTo(QDateTime::currentDateTimeUtc())), 60);

    // An age equal to the limit is still fresh: 3600 seconds against 3600 passes, and one second
    // more, on the next line, fails.
    EXPECT_TRUE(FreshAttributes::isFresh(url(u"a.png"_s), created->addSecs(3600), 3600));
    EXPECT_FALSE(FreshAttributes::isFresh(url(u"a.png"_s), created->addSecs(3601), 3600));
    // Created "in the future": a negative age is fresh.
    EXPECT_TRUE(FreshAttributes::isFresh(url(u"a.png"_s), created->addSecs(-1), 0));
    // Ten milliseconds already exceed a limit of 0. An age cut to whole seconds would be 0 here
    // and would wrongly pass.
    EXPECT_FALSE(FreshAttributes::isFresh(url(u"a.png"_s), created->addMSecs(10), 0));
    EXPECT_FALSE(FreshAttributes::creationDate(url(u"gone.png"_s)).has_value());
    // With no file there is no date to judge, so even a limit of a billion seconds, over thirty
    // years, does not make it fresh.
    EXPECT_FALSE(FreshAttributes::isFresh(url(u"gone.png"_s), *created, 1e9));
}
