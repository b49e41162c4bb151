#include "Namer/SensitiveScanner.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace namer;
using namespace Qt::Literals::StringLiterals;
using Kind = SensitiveFinding::Kind;

namespace {

SensitiveFinding card(const QString &v)
{
    return {Kind::cardNumber, v};
}
SensitiveFinding code(const QString &v)
{
    return {Kind::oneTimeCode, v};
}
SensitiveFinding key(const QString &v)
{
    return {Kind::apiKey, v};
}
SensitiveFinding password(const QString &v)
{
    return {Kind::password, v};
}

std::string describe(const QList<SensitiveFinding> &findings)
{
    QStringList parts;
    for (const SensitiveFinding &f : findings)
        parts.append(toString(f.kind) + u'=' + f.value);
    return parts.join(u" | "_s).toStdString();
}

struct ScanCase {
    QString text;
    QList<SensitiveFinding> expected;
};

void expectScans(const ScanCase *begin, const ScanCase *end)
{
    for (const ScanCase *c = begin; c != end; ++c) {
        SCOPED_TRACE(c->text.toStdString());
        const QList<SensitiveFinding> found = SensitiveScanner::scan(c->text);
        EXPECT_EQ(found, c->expected) << describe(found);
    }
}

// The API-key detector alone.
void expectKeys(const ScanCase *begin, const ScanCase *end)
{
    for (const ScanCase *c = begin; c != end; ++c) {
        SCOPED_TRACE(c->text.toStdString());
        const QList<SensitiveFinding> found = SensitiveScanner::apiKeys(c->text);
        EXPECT_EQ(found, c->expected) << describe(found);
    }
}

// Tokens are assembled from pieces so the test sources hold no literal credentials.
QString token(const char16_t *prefix, int length, const char16_t *alphabet = u"aB3xY7kQ9mZ2")
{
    QString s = QString::fromUtf16(prefix);
    const QString a = QString::fromUtf16(alphabet);
    for (int i = 0; i < length; ++i)
        s += a[i % a.size()];
    return s;
}

} // namespace

TEST(SensitiveScanner, FindsCardNumbers)
{
    const ScanCase cases[] = {
        {u"Card 4111 1111 1111 1111 exp 04/29"_s, {card(u"4111 1111 1111 1111"_s)}},
        {u"4242-4242-4242-4242"_s, {card(u"4242-4242-4242-4242"_s)}},
        {u"paid with 5555555555554444."_s, {card(u"5555555555554444"_s)}},
        {u"Amex 3782 822463 10005"_s, {card(u"3782 822463 10005"_s)}},
        {u"4000-0566 5566-5556"_s, {card(u"4000-0566 5566-5556"_s)}},
        // Any script's decimal digits.
        {u"\u0664\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661"_s,
         {card(
             u"\u0664\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661"_s)}},
        // Two separators in a row, or another separator, end the run.
        {u"4111  1111 1111 1111"_s, {}},
        {u"4111_1111_1111_1111"_s, {}},
        {u"4111.1111.1111.1111"_s, {}},
        {u"411111111111"_s, {}},                 // twelve digits
        {u"41111111111111111111111"_s, {}},      // more than nineteen: no digit may touch a match
        {u"0000 0000 0000 0000"_s, {}},          // one repeated digit
        {u"22222222222222222"_s, {}},            // repeated, although its Luhn sum is divisible by 10
        {u"4111 1111 1111 1112"_s, {}},          // fails Luhn
        {u"Tracking 1234 5678 9012 3456"_s, {}}, // fails Luhn
    };
    expectScans(std::begin(cases), std::end(cases));
}

TEST(SensitiveScanner, ChecksLuhn)
{
    const struct {
        QString digits;
        bool passes;
    } cases[] = {
        {u"4111111111111111"_s, true},  {u"4111111111111112"_s, false}, {u"378282246310005"_s, true},
        {u"0000000000000"_s, true},     {u"000000000000"_s, false},     {u"00000000000000000000"_s, false},
        {u"6011111111111117"_s, true},  {u"601111111111111a"_s, false}, {u"5555555555554444"_s, true},
        {u"5555555555554445"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.digits.toStdString());
        EXPECT_EQ(SensitiveScanner::luhn(c.digits), c.passes);
    }
}

TEST(SensitiveScanner, FindsApiKeys)
{
    const QString aws = u"AKIA"_s + token(u"", 16, u"QWERTY23456789");
    const QString google = token(u"AIza", 35, u"Sy_-b0Q7xZ");
    const QString jwt = token(u"eyJ", 20) + u'.' + token(u"eyJ", 24) + u'.' + token(u"", 30, u"s-_9Fq");
    const QString keys[] = {
        token(u"sk-", 40),
        token(u"sk-proj-", 40, u"a_b-C9"),
        token(u"sk-ant-", 60, u"api03-Zz9"),
        token(u"sk_live_", 24),
        token(u"pk_test_", 24),
        token(u"ghp_", 36),
        token(u"gho_", 36),
        token(u"github_pat_", 60, u"11AB_cd9"),
        token(u"glpat-", 20, u"x-Y_z0"),
        token(u"xoxb-", 40, u"12-ab"),
        aws,
        google,
        token(u"hf_", 34),
        token(u"npm_", 36),
        token(u"SG.", 22, u"ab-_C1") + u'.' + token(u"", 43, u"Zy9_-"),
        jwt,
        u"-----BEGIN RSA PRIVATE KEY-----"_s,
        u"-----BEGIN PRIVATE KEY-----"_s,
        u"-----BEGIN OPENSSH PRIVATE KEY-----"_s,
    };
    for (const QString &k : keys) {
        SCOPED_TRACE(k.toStdString());
        EXPECT_EQ(SensitiveScanner::scan(u"token: "_s + k + u" end"_s).value(0), key(k));
    }

    const ScanCase cases[] = {
        // A prefix counts only at the start of a word; a key may run on (AWS IDs stop at 20).
        {u"x"_s + token(u"sk-", 20), {}},
        {u"Risk-assessment-framework overview"_s, {}},
        {u"whisk_live_"_s + token(u"", 12), {}},
        {u"release-"_s + token(u"ghp_", 30), {}},
        {u"my_"_s + token(u"hf_", 24), {}},
        {u"9"_s + aws, {}},
        {u"\u00E9"_s + aws, {}},
        {u"key="_s + token(u"sk-", 20), {key(token(u"sk-", 20))}},
        {u"("_s + token(u"glpat-", 20) + u")"_s, {key(token(u"glpat-", 20))}},
        {u"path/"_s + token(u"npm_", 30), {key(token(u"npm_", 30))}},
        {u"x-----BEGIN PRIVATE KEY-----"_s, {key(u"-----BEGIN PRIVATE KEY-----"_s)}},
        {aws + u"XYZ"_s, {key(aws)}},
        {google + u"more"_s, {key(google)}},
        // Too short, wrong case or no key at all.
        {token(u"sk-", 15), {}},
        {token(u"ghp_", 19), {}},
        {token(u"npm_", 29), {}},
        {u"akia"_s + token(u"", 16, u"QWERTY23456789"), {}},
        {u"-----BEGIN PUBLIC KEY-----"_s, {}},
        {u"-----BEGIN CERTIFICATE-----"_s, {}},
        // Every match of the first pattern comes before those of the later ones.
        {token(u"ghp_", 30) + u", then "_s + token(u"sk-", 20) + u"; "_s + token(u"sk-", 21),
         {key(token(u"sk-", 20)), key(token(u"sk-", 21)), key(token(u"ghp_", 30))}},
    };
    expectScans(std::begin(cases), std::end(cases));
}

// Recognition reads a key in a monospace font with blanks inside it.
TEST(SensitiveScanner, FindsKeysThatRecognitionSplit)
{
    const QString openai = token(u"sk-proj-", 32, u"Ab3dEf6hIj9kLm2n0p5q");
    const QString aws = u"AKIA"_s + token(u"", 16, u"QWERTY23456789");
    const QString google = token(u"AIza", 35, u"Sy_-b0Q7xZ");
    const QString jwt = token(u"eyJ", 20) + u'.' + token(u"eyJ", 24) + u'.' + token(u"", 30, u"s-_9Fq");
    const auto split = [](const QString &k, std::initializer_list<int> at) {
        QString s = k;
        int shift = 0;
        for (int i : at)
            s.insert(i + shift++, u' ');
        return s;
    };
    const ScanCase cases[] = {
        {u"OPENAI_API_KEY="_s + split(openai, {7, 19}), {key(split(openai, {7, 19}))}},
        {u"my key "_s + split(openai, {3}) + u" copied"_s, {key(split(openai, {3}))}},
        {u"Key: "_s + split(aws, {4, 11}), {key(split(aws, {4, 11}))}},
        // A fixed-length key is taken to the end of the piece it ends in.
        {split(google + u"xy"_s, {4, 30}), {key(split(google + u"xy"_s, {4, 30}))}},
        {u"Bearer "_s + split(jwt, {23, 50}), {key(split(jwt, {23, 50}))}},
        {u"token\t"_s + split(token(u"ghp_", 36), {10, 11}) + u"\u00A0done"_s,
         {key(split(token(u"ghp_", 36), {10, 11}))}},
        // A prefix misread in case, or with a misread mark inside the key.
        {u"g Lpat -HiDUEqRPguiwZUwysivi"_s, {key(u"g Lpat -HiDUEqRPguiwZUwysivi"_s)}},
        {u"id "_s + aws.left(8) + u"/"_s + aws.mid(8) + u" ok"_s, {key(aws.left(8) + u"/"_s + aws.mid(8))}},
        // Found whole and again with the piece after it: both go.
        {openai + u" 9kLm2n0p"_s, {key(openai), key(openai + u" 9kLm2n0p"_s)}},
        // A prefix read right or misread, its separator read as a blank or
        // another mark, then a key's characters, digits or not.
        {u"glpat -HiDUEqRPguiwZUwysivi"_s, {key(u"glpat -HiDUEqRPguiwZUwysivi"_s)}},
        {u"token g1pat-HiDUEqRPguiwZUwysivi"_s, {key(u"g1pat-HiDUEqRPguiwZUwysivi"_s)}},
        {u"glpat \u2014HiDUEqRPguiwZUwysivi"_s, {key(u"glpat \u2014HiDUEqRPguiwZUwysivi"_s)}},
        {u"Alza"_s + google.mid(4), {key(u"Alza"_s + google.mid(4))}},
        {u"key AlZa"_s + google.mid(4, 33), {key(u"AlZa"_s + google.mid(4, 33))}},
        {u"5k-proj-"_s + openai.mid(8), {key(u"5k-proj-"_s + openai.mid(8))}},
        {u"sk live "_s + token(u"", 16), {key(u"sk live "_s + token(u"", 16))}},
        {u"sk_live."_s + token(u"", 16), {key(u"sk_live."_s + token(u"", 16))}},
        {u"xoxb "_s + token(u"", 20, u"aB-cD"), {key(u"xoxb "_s + token(u"", 20, u"aB-cD"))}},
        {u"github pat_"_s + token(u"11A", 30), {key(u"github pat_"_s + token(u"11A", 30))}},
        // After a short prefix misread, words of prose are no key.
        {u"5k-race-training-plan-2026 notes"_s, {}},
        {u"hf transformers-documentation-index"_s, {}},
        {u"npm install express-session-middleware"_s, {}},
        {u"Alza.cz order history and delivery"_s, {}},
        {u"skateboarding_championship_results"_s, {}},
        {u"github pages documentation_overview_index"_s, {}},
        // Words of prose are not pieces of a key, nor is a key across lines.
        {u"sk-learn documentation overview"_s, {}},
        {u"Risk -assessment framework 2026 review"_s, {}},
        {token(u"sk-", 10) + u"\n"_s + token(u"", 10, u"x7Y2"), {}},
        {u"x"_s + token(u"sk-", 10) + u" "_s + token(u"", 10, u"x7Y2"), {}},
        {u"AKIA "_s + token(u"", 8, u"QWERTY23") + u" notes"_s, {}},
    };
    expectKeys(std::begin(cases), std::end(cases));
}

TEST(SensitiveScanner, FindsOneTimeCodesNearKeywords)
{
    const ScanCase cases[] = {
        {u"Your verification code is 482913"_s, {code(u"482913"_s)}},
        {u"Your verification code\n482913"_s, {code(u"482913"_s)}},
        {u"482913\nYour verification code"_s, {}}, // line before
        {u"OTP\nfiller\n482913"_s, {}},            // two lines away
        {u"Sign-in code: 7741 (expires 10:45)"_s, {code(u"7741"_s)}},
        {u"Use 9921 as your one-time passcode"_s, {code(u"9921"_s)}},
        {u"2FA 55821234 and 12345678"_s, {code(u"55821234"_s), code(u"12345678"_s)}},
        {u"Your code is 12:34"_s, {}}, // a clock time
        {u"Your code is 1234.50 or 2026-03-05 or 3/4567 or 1,2345"_s, {}},
        {u"Code is 123456789"_s, {}}, // nine digits
        {u"Your code is 123"_s, {}},
        {u"PIN 1989 2100"_s, {code(u"1989"_s), code(u"2100"_s)}},
        {u"PIN 1990 2099 2026"_s, {}}, // years
        {u"pIn: 4821"_s, {code(u"4821"_s)}},
        {u"pinned 4821, spinning 4822, pins 4823"_s, {}}, // no word boundary
        {u"login code\n\u0664\u0668\u0662\u0661"_s, {code(u"\u0664\u0668\u0662\u0661"_s)}},
        {u"OTP\nOTP 5521"_s, {code(u"5521"_s)}}, // found twice, kept once
        {u"Security code\r\n5521"_s, {}},        // CR and LF are two line ends
        {u"Security code\u2028"
         "5521"_s,
         {code(u"5521"_s)}},
        // Near misses: an order number beside the bare word "code", a date and a price.
        {u"Order 48213377, promo code WELCOME"_s, {}},
        {u"Order code 48213377"_s, {}},
        {u"Enter your code at checkout. Invoice 2026-03-05, total 1,234.56"_s, {}},
        {u"Your code expires in 2026"_s, {}},
    };
    expectScans(std::begin(cases), std::end(cases));
}

TEST(SensitiveScanner, FindsPasswords)
{
    const ScanCase cases[] = {
        {u"Password: hunter22"_s, {password(u"hunter22"_s)}},
        {u"PASSWD = s3cr3t! next"_s, {password(u"s3cr3t!"_s)}},
        {u"pass=abcd"_s, {password(u"abcd"_s)}},
        {u"wifi pass:\n  Tr0ub4dor&3"_s, {password(u"Tr0ub4dor&3"_s)}},
        {u"pass=abc"_s, {}},             // fewer than four characters
        {u"password -> hunter22"_s, {}}, // no ':' or '='
        {u"passport: X1234567"_s, {}},
        {u"compass: north-east"_s, {}},
        {u"Passwords: none here"_s, {}},
        // Every White_Space character ends the value and may pad the separator,
        // the vertical tab and the next-line character included.
        {u"password: hunter22\u000Bnext"_s, {password(u"hunter22"_s)}},
        {u"password: hunter22\u0085next"_s, {password(u"hunter22"_s)}},
        {u"pass =\u000B\u0085 s3cr3t!"_s, {password(u"s3cr3t!"_s)}},
        {u"pass: ab\u0085cd"_s, {}},
        // Identifiers that name a secret, as in code and configuration.
        {u"export DB_PASS=s3cr3tV4lue"_s, {password(u"s3cr3tV4lue"_s)}},
        {u"API_TOKEN: abcd1234 # rotate"_s, {password(u"abcd1234"_s)}},
        {u"SECRET_KEY = 'dj4ng0-k3y'"_s, {password(u"'dj4ng0-k3y'"_s)}},
        {u"db_password=hunter22"_s, {password(u"hunter22"_s)}},
        {u"aws_secret_access_key = wJalrXUtnFEMI"_s, {password(u"wJalrXUtnFEMI"_s)}},
        {u"AWS_SECRET=wJalrXUtnFEMI"_s, {password(u"wJalrXUtnFEMI"_s)}},
        {u"TOKEN=x9y8z7w6"_s, {password(u"x9y8z7w6"_s)}},
        // Recognition split the value.
        {u"DB_PASS=s3cr3t V4lue"_s, {password(u"s3cr3t"_s), password(u"s3cr3t V4lue"_s)}},
        // Near misses: another word, a lower-case word alone, a longer last part.
        {u"KEYBOARD_LAYOUT=us-intl"_s, {}},
        {u"key: value"_s, {}},
        {u"Token: refresh"_s, {}},
        {u"TOKENS=5000"_s, {}},
        {u"token_count: 1234"_s, {}},
        // A name that holds a secret, in any case, after '_', '-', '.' or a
        // blank that recognition read for a '_': its value, however short.
        {u"DB_PASS=abc"_s, {password(u"abc"_s)}},
        {u"stripe key = Lm9Tb4Yp1Df6"_s, {password(u"Lm9Tb4Yp1Df6"_s)}},
        {u"STRIPE SECRET KEY=Lm9"_s, {password(u"Lm9"_s)}},
        {u"api-token: x9"_s, {password(u"x9"_s)}},
        {u"app.secret = q"_s, {password(u"q"_s)}},
        {u"redis_pwd := hunter"_s, {password(u"hunter"_s)}},
        {u"Client_Secret=\"ab\","_s, {password(u"\"ab\","_s)}},
        {u"db password: ab"_s, {password(u"ab"_s)}},
        {u"config.api_key => k3y"_s, {password(u"k3y"_s)}},
        // Prose and code that hold those words but assign no secret.
        {u"Master Key: the complete guide"_s, {}},
        {u"if api_key == expected"_s, {}},
        {u"Monkey = 3"_s, {}},
        {u"bypass: on"_s, {}},
        {u"Keyboard: US"_s, {}},
    };
    expectScans(std::begin(cases), std::end(cases));
}

// Recognition drops a PEM block's opening line as often as not: the body,
// lines of base64 of one width, is a private key on its own.
TEST(SensitiveScanner, FindsPrivateKeyBodies)
{
    const QString line1 = token(u"MIIEpAIBAAKCAQEA", 48, u"q7Rz2KfW9xPb");
    const QString line2 = token(u"", 64, u"Jm4Tv8+Lc/Yn0dHs");
    const QString line3 = token(u"", 64, u"pW3eXa9/GkUr+2Ci");
    const QString last = token(u"", 22, u"Bq5Zo7Ny") + u"=="_s;
    const QString body = line1 + u'\n' + line2 + u'\n' + line3 + u'\n' + last;
    const auto keys = [](std::initializer_list<QString> values) {
        QList<SensitiveFinding> found;
        for (const QString &v : values)
            found.append(key(v));
        return found;
    };
    const ScanCase cases[] = {
        {u"-----BEGIN RSA PRIVATE KEY-----\n"_s + body + u"\n-----END RSA PRIVATE KEY-----"_s,
         keys({u"-----BEGIN RSA PRIVATE KEY-----"_s, line1, line2, line3, last})},
        {u"id_rsa\n"_s + body + u"\nCopy it now"_s, keys({line1, line2, line3, last})},
        // Recognition parted a line, misread a mark or a character, or the opening.
        {u"  "_s + line2.left(30) + u" "_s + line2.mid(30) + u"\n"_s + line3.left(62) + u"|"_s,
         keys({line2.left(30) + u" "_s + line2.mid(30), line3.left(62) + u"|"_s})},
        {u"\u2014--BEGIN OPENSSH PRIVATE KEY--\n"_s + line2, keys({line2})},
        // Another block, a list of hashes, a single line, prose.
        {u"-----BEGIN CERTIFICATE-----\n"_s + body, {}},
        {u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\n"
         "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"_s,
         {}},
        {line2, {}},
        {u"The quick brown fox jumps over the lazy dog again 2026\n"
         "and Then the Lazy Dog jumps over the Quick brown fox 42"_s,
         {}},
    };
    expectKeys(std::begin(cases), std::end(cases));
}

// Titles that hold a secret's words, or a prefix's letters, name captures whole.
TEST(SensitiveScanner, LeavesOrdinaryTitlesAlone)
{
    const QString titles[] = {
        u"Monkey Island"_s,
        u"Passport renewal"_s,
        u"Token Ring history"_s,
        u"The Secret of Monkey Island"_s,
        u"Keynote: keys to the city"_s,
        u"Password reset"_s,
        u"Primary keys and indexes"_s,
        u"SSH key management"_s,
        u"5k race results 2026"_s,
        u"Skills and training"_s,
        u"npm install guide"_s,
        u"Alza shop orders"_s,
        u"GitLab pipelines overview"_s,
        u"Slack workspace settings"_s,
    };
    for (const QString &title : titles) {
        SCOPED_TRACE(title.toStdString());
        const QList<SensitiveFinding> found = SensitiveScanner::scan(title);
        EXPECT_TRUE(found.isEmpty()) << describe(found);
        EXPECT_EQ(SensitiveScanner::redact(title, found), title);
    }
}

TEST(SensitiveScanner, ScansMixedTextInDetectorOrder)
{
    const QString ghToken = token(u"ghp_", 36);
    const QString text = u"Login\npassword: Sup3rSecret\nYour verification code is 604213\n"
                         "Card on file: 4242 4242 4242 4242\n"_s +
                         u"export TOKEN="_s + ghToken + u"\nPIN 4242\nOTP 604213"_s;
    const QList<SensitiveFinding> expected = {
        card(u"4242 4242 4242 4242"_s),
        key(ghToken),
        code(u"604213"_s), // once, although two keyword lines show it
        password(u"Sup3rSecret"_s),
        password(ghToken),
    };
    const QList<SensitiveFinding> found = SensitiveScanner::scan(text);
    EXPECT_EQ(found, expected) << describe(found);
    EXPECT_EQ(sensitiveKindsText(found), u"apiKey,cardNumber,oneTimeCode,password"_s);

    // The same value as two kinds is kept once per kind.
    const QList<SensitiveFinding> twice = SensitiveScanner::scan(u"password: 48213377\nyour code 48213377"_s);
    EXPECT_EQ(twice, (QList<SensitiveFinding>{code(u"48213377"_s), password(u"48213377"_s)}))
        << describe(twice);

    EXPECT_TRUE(SensitiveScanner::scan(u"Meeting notes: ship the 2.4 release on 5 March."_s).isEmpty());
    EXPECT_TRUE(SensitiveScanner::scan(QString()).isEmpty());
}

TEST(SensitiveScanner, RedactsTitles)
{
    const QString apiKeyValue = token(u"sk-", 24);
    const struct {
        QString title;
        QList<SensitiveFinding> findings;
        QString expected;
    } cases[] = {
        {u"Card 4111 1111 1111 1111 ok"_s, {card(u"4111 1111 1111 1111"_s)}, u"Card ok"_s},
        {u"4111111111111111 paid"_s, {card(u"4111 1111 1111 1111"_s)}, u"paid"_s},
        {u"4111 1111 1111 1111"_s, {card(u"4111 1111 1111 1111"_s)}, u""_s},
        // The grouped form goes before the shorter values inside it.
        {u"x 4111 1111 1111 1111 y"_s, {code(u"1111"_s), card(u"4111 1111 1111 1111"_s)}, u"x y"_s},
        {u"Leaked "_s + apiKeyValue.toUpper() + u" again"_s, {key(apiKeyValue)}, u"Leaked again"_s},
        {u"Code 482913 expires"_s, {code(u"482913"_s)}, u"Code expires"_s},
        {u"Login hunter22"_s, {password(u"hunter22"_s)}, u"Login"_s},
        // A short value goes only where it stands apart.
        {u"Redis ab settings tab"_s, {password(u"ab"_s)}, u"Redis settings tab"_s},
        {u"stripe key = Lm9 (Lm9x)"_s, {password(u"Lm9"_s)}, u"stripe key = (Lm9x)"_s},
        // A key recognition misread, found in the title itself, goes whole.
        {u"Token glpat -HiDUEqRPguiwZUwysivi"_s, {}, u"Token"_s},
        // The title's own card numbers and keys, not its codes or passwords.
        {u"Pay 4242 4242 4242 4242 now"_s, {}, u"Pay now"_s},
        {u"Deploy "_s + token(u"ghp_", 30) + u" done"_s, {}, u"Deploy done"_s},
        {u"Risk-assessment-framework overview"_s, {}, u"Risk-assessment-framework overview"_s},
        {u"Task_live_dashboardOverview"_s, {}, u"Task_live_dashboardOverview"_s},
        {u"Code 482913, password: hunter22"_s, {}, u"Code 482913, password: hunter22"_s},
        {u"  Line\n\tone \u00A0 two  "_s, {}, u"Line one two"_s},
        // A title that holds only some pieces of a key found on its line.
        {u"x7Y2x7Y2 Ler x7Y2x7 done"_s, {key(u"SG.aB3xY7kQ9m.x7Y2x7Y2 Ler x7Y2x7"_s)}, u"Ler done"_s},
        // A key split by recognition, found in the title itself.
        {u"Key "_s + token(u"sk-proj-", 8) + u" "_s + token(u"", 20, u"q5R8tUv") + u" here"_s,
         {},
         u"Key here"_s},
        // Sixteen or more key characters mixing letters and digits never stay, in pieces or not.
        {u"Build 3f2a9c1d8e7b6a5f4c3d done"_s, {}, u"Build done"_s},
        {u"Key Sk-ant-api03-hAftNCvrOaEwLrhqYSvRzyYj9Jol5;DvXmy0OGc7Dh."_s, {}, u"Key"_s},
        {u"Ab3dEf6hIj 9kLm2n0p5q"_s, {}, u""_s},
        {u"Ref a1b2-c3d4_e5f6-g7h8"_s, {}, u"Ref"_s},
        {u"abc123def456ghi and 2026-12-17 and Version 2 notes"_s,
         {},
         u"abc123def456ghi and 2026-12-17 and Version 2 notes"_s},
        {u"internationalization_guidelines"_s, {}, u"internationalization_guidelines"_s},
        {u"v2.4.1.20261217.release"_s, {}, u"v2.4.1.20261217.release"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(SensitiveScanner::redact(c.title, c.findings), c.expected);
    }
}

TEST(SensitiveScanner, TellsWhetherATextMentionsAFinding)
{
    const QList<SensitiveFinding> findings = {card(u"4111 1111 1111 1111"_s), key(u"sk-AbCdEfGhIjKlMnOp"_s)};
    EXPECT_TRUE(SensitiveScanner::mentions(u"card 4111-1111-1111-1111"_s, findings));
    EXPECT_TRUE(SensitiveScanner::mentions(u"4111111111111111"_s, findings));
    EXPECT_TRUE(SensitiveScanner::mentions(u"key SK-ABCDEFGHIJKLMNOP"_s, findings));
    EXPECT_FALSE(SensitiveScanner::mentions(u"card ending 1111"_s, findings));
    EXPECT_FALSE(SensitiveScanner::mentions(u"anything"_s, {}));
}

TEST(SensitiveFinding, KindsFindingsAndTheirStoredForms)
{
    const QString raws[] = {u"cardNumber"_s, u"oneTimeCode"_s, u"apiKey"_s, u"password"_s};
    ASSERT_EQ(allSensitiveKinds().size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(toString(allSensitiveKinds()[i]), raws[i]);
        EXPECT_EQ(sensitiveKindFromString(raws[i]), allSensitiveKinds()[i]);
    }
    EXPECT_EQ(sensitiveKindFromString(u"pin"_s), std::nullopt);
    EXPECT_EQ(sensitiveKindFromString(u"ApiKey"_s), std::nullopt);

    EXPECT_EQ(sensitiveKindsText({password(u"a"_s), key(u"b"_s), password(u"c"_s)}), u"apiKey,password"_s);
    EXPECT_EQ(sensitiveKindsText({}), QString());

    // Canonically equivalent values are equal and hash alike; case matters.
    const SensitiveFinding composed = password(u"caf\u00E9!"_s);
    const SensitiveFinding decomposed = password(u"cafe\u0301!"_s);
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(qHash(composed), qHash(decomposed));
    EXPECT_NE(composed, password(u"CAF\u00C9!"_s));
    EXPECT_NE(composed, code(u"caf\u00E9!"_s));

    const SensitiveFinding f = card(u"4111 1111 1111 1111"_s);
    const QJsonObject json = f.toJson();
    EXPECT_EQ(json.value(u"kind"_s).toString(), u"cardNumber"_s);
    EXPECT_EQ(json.value(u"value"_s).toString(), f.value);
    EXPECT_EQ(SensitiveFinding::fromJson(json), f);
    EXPECT_EQ(SensitiveFinding::fromJson(QJsonObject{{u"kind"_s, u"pin"_s}, {u"value"_s, u"1"_s}}),
              std::nullopt);
}

TEST(SensitiveScanner, ScansFromSeveralThreadsAtOnce)
{
    QString text;
    for (int i = 0; i < 200; ++i)
        text +=
            u"Line %1: your code is %2 and card 4242 4242 4242 4242, pass: word%1\n"_s.arg(i).arg(100000 + i);
    const QList<SensitiveFinding> expected = SensitiveScanner::scan(text);
    ASSERT_EQ(expected.size(), 1 + 200 + 200);

    std::vector<QList<SensitiveFinding>> results(4);
    std::vector<std::thread> threads;
    for (auto &result : results)
        threads.emplace_back([&text, &result] {
            for (int round = 0; round < 5; ++round)
                result = SensitiveScanner::scan(text);
        });
    for (std::thread &t : threads)
        t.join();
    for (const auto &result : results)
        EXPECT_EQ(result, expected);
}
