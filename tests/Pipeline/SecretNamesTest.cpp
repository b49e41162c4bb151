#include "BatchFixture.h"

#include "Namer/NameComposer.h"
#include "Namer/SensitiveScanner.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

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
struct Shown {
    const char *kind;
    QStringList lines; // all in one size, the first is the capture's title
    QString secret;
};

Shown prefixed(const char *kind, const QString &prefix, const QString &body)
{
    return {kind, {prefix + body}, body};
}

QList<Shown> shownSecrets()
{
    const QString slack = u"123456789012-4398046511104-"_s + randomText(24, 7, kAlnum);
    const QString sendGrid = randomText(22, 11, kUrlSafe) + u'.' + randomText(30, 12, kUrlSafe);
    // A token's header and claims are readable JSON; its signature is the secret.
    const QString jwtSignature = randomText(32, 13, kUrlSafe);
    const QString pemBody = randomText(48, 14, kAlnum);
    const QString pemBody2 = randomText(48, 15, kAlnum);
    const QString dbPass = u"s3cr3tV4lue"_s;
    const QString apiToken = randomText(14, 16, kAlnum);
    const QString secretKey = randomText(24, 17, kUrlSafe);
    const QString githubToken = randomText(36, 18, kAlnum);
    return {
        prefixed("OpenAI", u"sk-proj-"_s, randomText(40, 1, kUrlSafe)),
        prefixed("Anthropic", u"sk-ant-api03-"_s, randomText(40, 2, kUrlSafe)),
        prefixed("Stripe", u"sk_live_"_s, randomText(24, 3, kAlnum)),
        prefixed("GitHub", u"ghp_"_s, randomText(36, 4, kAlnum)),
        prefixed("GitHub fine-grained", u"github_pat_"_s, u"11A"_s + randomText(40, 5, kAlnum)),
        prefixed("GitLab", u"glpat-"_s, randomText(20, 6, kUrlSafe)),
        prefixed("Slack", u"xoxb-"_s, slack),
        prefixed("AWS", u"AKIA"_s, randomText(16, 8, kUpperDigits)),
        prefixed("Google", u"AIza"_s, randomText(35, 9, kUrlSafe)),
        prefixed("Hugging Face", u"hf_"_s, randomText(34, 10, kAlnum)),
        prefixed("npm", u"npm_"_s, randomText(36, 19, kAlnum)),
        prefixed("SendGrid", u"SG."_s, sendGrid),
        {"JSON Web Token", {u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJkYW5hIn0."_s + jwtSignature}, jwtSignature},
        {"PEM", {u"-----BEGIN RSA PRIVATE KEY-----"_s, pemBody, pemBody2}, pemBody + u'\n' + pemBody2},
        {"password assignment", {u"export DB_PASS="_s + dbPass}, dbPass},
        {"token assignment", {u"API_TOKEN: "_s + apiToken}, apiToken},
        {"key assignment", {u"SECRET_KEY="_s + secretKey}, secretKey},
        {"exported token", {u"export GITHUB_TOKEN=ghp_"_s + githubToken}, githubToken},
    };
}

struct Look {
    QString family;
    int points = 24;
    bool dark = false;
};

// The lines as a terminal or an editor shows them, with a smaller caption below.
QImage render(const QStringList &lines, const Look &look)
{
    QFont font(look.family);
    font.setPixelSize(look.points * 4 / 3); // at 96 dpi
    QFont caption(u"DejaVu Sans"_s);
    caption.setPixelSize(look.points * 2 / 3);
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

class SecretNames : public BatchFixture {};

} // namespace

// Every kind of key the scanner knows, and assignments of passwords and tokens,
// in monospace and proportional fonts of 24 to 48 pt, dark on light and light
// on dark, through real recognition and the real naming: no name shows a
// secret, whatever recognition made of it, and no name starts with a blank.
TEST_F(SecretNames, NoNameHoldsASecretWhateverTheFont)
{
    const QString monospace[] = {u"DejaVu Sans Mono"_s, u"Liberation Mono"_s};
    const QString proportional[] = {u"DejaVu Sans"_s, u"Liberation Sans"_s};
    const int points[] = {24, 32, 40, 48};
    struct Rendered {
        Shown shown;
        Look look;
        QUrl url;
        QFuture<std::optional<BatchProposal>> proposal;
    };
    QList<Rendered> rendered;
    const QList<Shown> secrets = shownSecrets();
    // Each secret in one monospace and one proportional font, of opposite
    // polarities and different sizes; across the table every font, size and
    // polarity meets monospace and proportional text.
    for (qsizetype i = 0; i < secrets.size(); ++i) {
        const Look looks[] = {
            {monospace[i % 2], points[i % 4], i % 2 == 0},
            {proportional[(i / 2) % 2], points[(i + 2) % 4], i % 2 == 1},
        };
        for (const Look &look : looks) {
            const QString file = inPile(
                u"Screenshot from 2026-12-17 10-00-%1.png"_s.arg(int(rendered.size()), 2, 10, QChar(u'0')));
            ASSERT_TRUE(render(secrets[i].lines, look).save(file));
            rendered.append({secrets[i], look, QUrl::fromLocalFile(file), {}});
        }
    }
    for (Rendered &r : rendered)
        r.proposal = pipeline->proposeName(r.url);

    for (Rendered &r : rendered) {
        SCOPED_TRACE(std::string(r.shown.kind) + " in " + r.look.family.toStdString() + ", " +
                     std::to_string(r.look.points) + " pt, " +
                     (r.look.dark ? "light on dark" : "dark on light"));
        const std::optional<BatchProposal> proposal = r.proposal.result();
        ASSERT_TRUE(proposal);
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
            const std::string seen =
                "name \"" + stem.toStdString() + "\", recognized:\n" + proposal->recognizedText.toStdString();
            EXPECT_FALSE(stem.isEmpty()) << seen;
            EXPECT_FALSE(stem.startsWith(u' ')) << seen;
            EXPECT_EQ(leakedStretches(stem, r.shown.secret).join(u' '), QString()) << seen;
        }
    }
}
