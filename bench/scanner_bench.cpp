// Throughput of the sensitive-data scan over about 1 MB of screen-like text:
// chat, receipts, code, settings pages, with the occasional code, card and key.
//   build/release/bench/scanner_bench [megabytes] [rounds]
#include "Namer/SensitiveScanner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString screenText(qsizetype targetBytes)
{
    const QStringList plain = {
        QStringLiteral("Inbox (3) — Meeting notes for Thursday, 5 March 2026"),
        QStringLiteral("Subtotal $1,234.56   Tax $98.76   Total $1,333.32"),
        QStringLiteral("Order #48213377 shipped on 2026-03-05 at 14:07"),
        QStringLiteral("    for (int i = 0; i < items.size(); ++i) { total += items[i].price; }"),
        QStringLiteral("error: use of undeclared identifier 'pipelineSettings' at line 2048"),
        QStringLiteral("https://docs.example.com/guide/getting-started?page=3&lang=en"),
        QStringLiteral("Version 14.2.1 (build 23C71) — Copyright © 2026"),
        QStringLiteral("Alice: are we still on for lunch tomorrow at 12:30?"),
        QStringLiteral("Bob: yes! see you at the café on Rue de Rivoli 📍"),
        QStringLiteral("Q3 revenue grew 18% to €4.2M; churn fell to 2.1% in 2025"),
        QStringLiteral("Settings › Privacy & Security › Location Services"),
        QStringLiteral("Downloading 312 of 1,024 files (45.6 MB/s), 00:02:13 remaining"),
        QStringLiteral("Tracking number 1Z 999 AA1 01 2345 6784 — out for delivery"),
        QStringLiteral("Call us at +1 (555) 013-2048 or write to support@example.com"),
        QStringLiteral("Résumé — Senior engineer, Zürich, 2019–2026"),
        QStringLiteral("Спасибо за заказ! Номер заказа 5521-3390"),
        QStringLiteral("注文番号 20260305 の発送が完了しました"),
    };
    const QStringList sensitive = {
        QStringLiteral("Your verification code is 604213"),
        QStringLiteral("Card ending 4242 4242 4242 4242 approved"),
        QStringLiteral("password: Sup3r-Secret!"),
        QStringLiteral("export GITHUB_TOKEN=ghp_aB3xY7kQ9mZ2aB3xY7kQ9mZ2aB3xY7kQ9mZ2"),
        QStringLiteral("Enter the sign-in code"),
    };
    QRandomGenerator random(20260305);
    QString text;
    qsizetype bytes = 0;
    while (bytes < targetBytes) {
        const QString &line = random.bounded(100) < 3 ? sensitive[random.bounded(int(sensitive.size()))]
                                                      : plain[random.bounded(int(plain.size()))];
        text += line;
        text += u'\n';
        bytes += line.toUtf8().size() + 1;
    }
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 1.0;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;

    const QString text = screenText(qsizetype(megabytes * 1'000'000));
    const double mb = double(text.toUtf8().size()) / 1e6;

    qsizetype findings = namer::SensitiveScanner::scan(text).size(); // compiles the patterns
    std::vector<double> seconds;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        findings = namer::SensitiveScanner::scan(text).size();
        seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2];
    std::printf("scan: %.2f MB, %lld findings, %d rounds\n", mb, static_cast<long long>(findings), rounds);
    std::printf("  median %.2f ms  (%.1f MB/s), best %.2f ms (%.1f MB/s), worst %.2f ms\n", median * 1e3,
                mb / median, seconds.front() * 1e3, mb / seconds.front(), seconds.back() * 1e3);
    return 0;
}
