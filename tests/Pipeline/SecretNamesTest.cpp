#include "BatchFixture.h"

#include "Namer/NameComposer.h"
#include "Namer/SensitiveScanner.h"
#include "Platform/OcrEngine.h"

#include <QDeadlineTimer>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <algorithm>

using namespace pipeline;
using namespace Qt::Literals::StringLiterals;

namespace {

// Secrets are made here from a fixed seed, so the sources hold no credential.
QString randomText(int length, quint32 seed, QStringView alphabet)
{
    QString text;
    quint32 x = seed;
    for (int i = 0; i < length; ++i) {
        x = x * 1664525u + 1013904223u;
        text += alphabet[(x >> 16) % alphabet.size()];
    }
    return text;
}

constexpr QStringView kAlnum = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr QStringView kUrlSafe = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
constexpr QStringView kUpperDigits = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

// What a screen shows, and the part of it that is secret.
using Kind = namer::SensitiveFinding::Kind;

struct Shown {
    const char *kind;
    QStringList lines; // all in one size, the first is the capture's title
    QString secret;    // its lines as the screen shows them, blanks aside
    // Found whatever recognition makes of it: the kind the capture is flagged with.
    Kind flagged = Kind::apiKey;
};

Shown prefixed(const char *kind, const QString &prefix, const QString &body)
{
    return {kind, {prefix + body}, body};
}

Shown assigned(const char *kind, const QString &name, const QString &value)
{
    return {kind, {name + value}, value, Kind::password};
}

QList<Shown> shownSecrets()
{
    const QString slack = u"123456789012-4398046511104-"_s + randomText(24, 7, kAlnum);
    const QString sendGrid = randomText(22, 11, kUrlSafe) + u'.' + randomText(30, 12, kUrlSafe);
    // A token's header and claims are readable JSON; its signature is the secret.
    const QString jwtSignature = randomText(32, 13, kUrlSafe);
    // A PEM body: lines of one width, the last shorter.
    QStringList pem;
    for (quint32 seed : {14u, 15u, 20u})
        pem.append(randomText(48, seed, kAlnum));
    pem.last().truncate(20);
    const QString githubToken = randomText(36, 18, kAlnum);
    return {
        prefixed("OpenAI", u"sk-proj-"_s, randomText(40, 1, kUrlSafe)),
        prefixed("Anthropic", u"sk-ant-api03-"_s, randomText(40, 2, kUrlSafe)),
        prefixed("Stripe", u"sk_live_"_s, randomText(24, 3, kAlnum)),
        prefixed("GitHub", u"ghp_"_s, randomText(36, 4, kAlnum)),
        prefixed("GitHub fine-grained", u"github_pat_"_s, u"11A"_s + randomText(40, 5, kAlnum)),
        // Its body has no digit: "HiDUEqRPguiwZUwysivi".
        prefixed("GitLab", u"glpat-"_s, randomText(20, 6, kUrlSafe)),
        prefixed("Slack", u"xoxb-"_s, slack),
        prefixed("AWS", u"AKIA"_s, randomText(16, 8, kUpperDigits)),
        // Often read "Alza".
        prefixed("Google", u"AIza"_s, randomText(35, 9, kUrlSafe)),
        prefixed("Hugging Face", u"hf_"_s, randomText(34, 10, kAlnum)),
        prefixed("npm", u"npm_"_s, randomText(36, 19, kAlnum)),
        prefixed("SendGrid", u"SG."_s, sendGrid),
        {"JSON Web Token", {u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJkYW5hIn0."_s + jwtSignature}, jwtSignature},
        {"PEM", QStringList{u"-----BEGIN RSA PRIVATE KEY-----"_s} + pem, pem.join(u'\n')},
        {"PEM body", pem, pem.join(u'\n')},
        assigned("password assignment", u"export DB_PASS="_s, u"s3cr3tV4lue"_s),
        assigned("token assignment", u"API_TOKEN: "_s, randomText(14, 16, kAlnum)),
        assigned("key assignment", u"SECRET_KEY="_s, randomText(24, 17, kUrlSafe)),
        {"exported token", {u"export GITHUB_TOKEN=ghp_"_s + githubToken}, githubToken, Kind::password},
        // Short values after lower-case names, which recognition may part at their '_'.
        assigned("lower-case key", u"stripe_key = "_s, randomText(12, 21, kAlnum)),
        assigned("lower-case secret", u"client_secret: "_s, randomText(10, 22, kAlnum)),
        assigned("lower-case token", u"api-token="_s, randomText(9, 23, kAlnum)),
        assigned("lower-case password", u"db.password = "_s, randomText(8, 24, kAlnum)),
        assigned("lower-case pwd", u"redis_pwd="_s, randomText(7, 25, kAlnum)),
        assigned("password label", u"Password: "_s, randomText(10, 26, kAlnum)),
        {"card number", {u"Card 5555 5555 5555 4444"_s}, u"5555555555554444"_s, Kind::cardNumber},
        {"one-time code", {u"Your verification code is 482913"_s}, u"482913"_s, Kind::oneTimeCode},
    };
}

struct Look {
    QString family;
    int pixels = 24;
    bool dark = false;
};

// The lines as a terminal or an editor shows them, with a smaller caption below.
QImage render(const QStringList &lines, const Look &look)
{
    QFont font(look.family);
    font.setPixelSize(look.pixels);
    QFont caption(u"DejaVu Sans"_s);
    caption.setPixelSize(look.pixels / 2);
    const QFontMetrics metrics(font);
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    const int margin = metrics.height();
    const int lineStep = metrics.height() * 3 / 2;
    QImage image(width + 2 * margin, 3 * margin + lineStep * int(lines.size()), QImage::Format_RGB32);
    image.fill(look.dark ? QColor(0x1e, 0x1f, 0x29) : QColor(0xfa, 0xfa, 0xfa));
    QPainter painter(&image);
    painter.setPen(look.dark ? QColor(0xe8, 0xe8, 0xe8) : QColor(0x1e, 0x1e, 0x1e));
    painter.setFont(font);
    int baseline = margin + metrics.ascent();
    for (const QString &line : lines) {
        painter.drawText(margin, baseline, line);
        baseline += lineStep;
    }
    painter.setFont(caption);
    painter.drawText(margin, baseline, u"Copy it now: it is shown once"_s);
    return image;
}

// The six-character stretches of the secret that the name holds, blanks in
// the name aside, case aside.
QStringList leakedStretches(const QString &stem, const QString &secret)
{
    QString name = stem.toLower();
    name.removeIf([](QChar c) { return c.isSpace(); });
    QStringList leaked;
    for (const QString &part : secret.toLower().split(u'\n'))
        for (qsizetype i = 0; i + 6 <= part.size(); ++i)
            if (name.contains(QStringView(part).sliced(i, 6)))
                leaked.append(part.sliced(i, 6));
    return leaked;
}

// Stops every engine and has the next start with `arithmetic`. A helper
// engine may still be starting after the last read, and engines of two
// arithmetics cannot run at once: waits until all have stopped.
bool switchTo(platform::OcrArithmetic arithmetic)
{
    QDeadlineTimer guard(std::chrono::seconds(60));
    while (!(platform::releaseIdleEngines() && platform::useOcrArithmetic(arithmetic))) {
        if (guard.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

class SecretNames : public BatchFixture {};

} // namespace

// Every kind of secret the scanner knows (keys, private keys with and without
// their opening line, assignments under upper- and lower-case names, a
// password, a card number, a code) in monospace and proportional fonts of 24
// to 52 pixels, dark on light and light on dark, through real recognition on
// each arithmetic this processor offers and the real naming: no name shows a
// secret, whatever recognition made of it, and no name starts with a blank.
TEST_F(SecretNames, NoNameHoldsASecretWhateverTheFont)
{
    const QString monospace[] = {u"DejaVu Sans Mono"_s, u"Liberation Mono"_s};
    const QString proportional[] = {u"DejaVu Sans"_s, u"Liberation Sans"_s};
    const int pixels[] = {24, 32, 42, 52};
    struct Rendered {
        Shown shown;
        Look look;
        QUrl url;
        QFuture<std::optional<BatchProposal>> proposal;
    };
    // Another font in their place would test other pixels than they draw.
    for (const QString &family : {monospace[0], monospace[1], proportional[0], proportional[1]})
        ASSERT_TRUE(QFontDatabase::hasFamily(family)) << family.toStdString() << " is not installed";
    QList<Rendered> rendered;
    const QList<Shown> secrets = shownSecrets();
    // Each secret in one monospace and one proportional font, of opposite
    // polarities and different sizes; across the table every font, size and
    // polarity meets monospace and proportional text.
    for (qsizetype i = 0; i < secrets.size(); ++i) {
        const Look looks[] = {
            {monospace[i % 2], pixels[i % 4], i % 2 == 0},
            {proportional[(i / 2) % 2], pixels[(i + 2) % 4], i % 2 == 1},
        };
        for (const Look &look : looks) {
            const QString file = inPile(
                u"Screenshot from 2026-12-17 10-00-%1.png"_s.arg(int(rendered.size()), 2, 10, QChar(u'0')));
            ASSERT_TRUE(render(secrets[i].lines, look).save(file));
            rendered.append({secrets[i], look, QUrl::fromLocalFile(file), {}});
        }
    }

    for (const platform::OcrArithmetic arithmetic : platform::availableOcrArithmetics()) {
        ASSERT_TRUE(switchTo(arithmetic));
        for (Rendered &r : rendered)
            r.proposal = pipeline->proposeName(r.url);
        for (Rendered &r : rendered) {
            SCOPED_TRACE(std::string(r.shown.kind) + " in " + r.look.family.toStdString() + ", " +
                         std::to_string(r.look.pixels) + " px, " +
                         (r.look.dark ? "light on dark" : "dark on light") + ", " +
                         platform::toString(arithmetic).toStdString() + " arithmetic");
            const std::optional<BatchProposal> proposal = r.proposal.result();
            ASSERT_TRUE(proposal);
            const std::string recognized = "recognized:\n" + proposal->recognizedText.toStdString();
            EXPECT_TRUE(proposal->sensitiveKinds.split(u',').contains(namer::toString(r.shown.flagged)))
                << proposal->sensitiveKinds.toStdString() << ", " << recognized;
            // The name the capture was given, and the name each line it shows
            // would give as its title, whichever line the namer takes.
            QStringList stems = {proposal->stem};
            const QList<namer::SensitiveFinding> findings =
                namer::SensitiveScanner::scan(proposal->recognizedText);
            for (const QString &line : proposal->recognizedText.split(u'\n', Qt::SkipEmptyParts)) {
                namer::NamingOutput output;
                output.kind = namer::NamerKind::heuristic;
                output.title = line;
                stems.append(namer::NameComposer::compose(output, findings, namer::NameTemplate::name,
                                                          u"yyyy-MM-dd"_s, QDateTime::currentDateTime()));
            }
            for (const QString &stem : std::as_const(stems)) {
                const std::string seen = "name \"" + stem.toStdString() + "\", " + recognized;
                EXPECT_FALSE(stem.isEmpty()) << seen;
                EXPECT_FALSE(stem.startsWith(u' ')) << seen;
                EXPECT_EQ(leakedStretches(stem, r.shown.secret).join(u' '), QString()) << seen;
            }
        }
    }
    EXPECT_TRUE(switchTo(platform::defaultOcrArithmetic()));
}
