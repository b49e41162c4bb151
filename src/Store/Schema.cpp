#include "Store/Schema.h"

namespace store::schema {

namespace {

// Column types decide SQLite's affinity and stay as written; the database is
// never rebuilt, so a change to the schema is a new migration, never an edit here.
const std::vector<std::string_view> v1{
    R"(CREATE TABLE "watched_folder" (
        "id" INTEGER PRIMARY KEY AUTOINCREMENT,
        "path" TEXT NOT NULL UNIQUE,
        "bookmark" BLOB,
        "allImages" BOOLEAN NOT NULL DEFAULT 0,
        "autoFile" BOOLEAN NOT NULL DEFAULT 0,
        "destinationBookmark" BLOB,
        "addedAt" DATETIME NOT NULL))",
    R"(CREATE TABLE "screenshot" (
        "id" INTEGER PRIMARY KEY AUTOINCREMENT,
        "folderId" INTEGER REFERENCES "watched_folder"("id") ON DELETE SET NULL,
        "path" TEXT NOT NULL UNIQUE,
        "originalName" TEXT NOT NULL,
        "currentName" TEXT NOT NULL,
        "createdAt" DATETIME NOT NULL,
        "processedAt" DATETIME,
        "width" INTEGER,
        "height" INTEGER,
        "category" TEXT,
        "app" TEXT,
        "tags" TEXT NOT NULL DEFAULT '',
        "sensitiveKinds" TEXT NOT NULL DEFAULT '',
        "namerKind" TEXT,
        "status" TEXT NOT NULL,
        "contentHash" TEXT NOT NULL))",
    R"(CREATE INDEX "screenshot_on_contentHash" ON "screenshot"("contentHash"))",
    R"(CREATE INDEX "screenshot_on_processedAt" ON "screenshot"("processedAt"))",
    R"(CREATE VIRTUAL TABLE "screenshot_fts" USING fts5(name, recognizedText, tags, tokenize = 'unicode61'))",
    R"(CREATE TABLE "rename_log" (
        "id" INTEGER PRIMARY KEY AUTOINCREMENT,
        "screenshotId" INTEGER NOT NULL REFERENCES "screenshot"("id") ON DELETE CASCADE,
        "fromName" TEXT NOT NULL,
        "toName" TEXT NOT NULL,
        "at" DATETIME NOT NULL,
        "source" TEXT NOT NULL))",
    R"(CREATE INDEX "rename_log_on_screenshotId" ON "rename_log"("screenshotId"))",
    R"(CREATE TABLE "job" (
        "id" INTEGER PRIMARY KEY AUTOINCREMENT,
        "screenshotId" INTEGER REFERENCES "screenshot"("id") ON DELETE SET NULL,
        "path" TEXT NOT NULL,
        "plannedPath" TEXT,
        "kind" TEXT NOT NULL,
        "state" TEXT NOT NULL,
        "attempts" INTEGER NOT NULL DEFAULT 0,
        "error" TEXT,
        "createdAt" DATETIME NOT NULL,
        "updatedAt" DATETIME NOT NULL))",
    R"(CREATE INDEX "job_on_state" ON "job"("state"))",
};

const std::vector<std::string_view> v2{
    R"(ALTER TABLE "rename_log" ADD COLUMN "batchId" TEXT)",
    R"(ALTER TABLE "screenshot" ADD COLUMN "originalDirectory" TEXT)",
};

// Indexes for the library's lists, counts and cleanup walk, which otherwise
// scan and sort the whole table. Each list filter seeks its own index and
// reads it newest first, stopping at the limit; status sits in the indexes a
// count reads whole, so hidden rows are counted out without reading the rows.
// The createdAt index alone is ordered by (createdAt, id), the cleanup walk's order.
const std::vector<std::string_view> v3{
    R"(CREATE INDEX "screenshot_on_createdAt" ON "screenshot"("createdAt"))",
    R"(CREATE INDEX "screenshot_on_category_createdAt" ON "screenshot"("category", "createdAt", "status"))",
    R"(CREATE INDEX "screenshot_on_folderId_createdAt" ON "screenshot"("folderId", "createdAt", "status"))",
    R"(CREATE INDEX "screenshot_flagged_on_createdAt" ON "screenshot"("createdAt", "status")
        WHERE "sensitiveKinds" != '')",
};

// Hidden screenshots (missing, skipped) in an index of their own: a count
// takes them away from a whole index range rather than reading the status of
// every row in it, and they are few.
const std::vector<std::string_view> v4{
    R"(CREATE INDEX "screenshot_hidden_on_category" ON "screenshot"("category", "createdAt")
        WHERE "status" IN ('missing', 'skipped'))",
};

} // namespace

const std::vector<db::Migration> &migrations()
{
    static const std::vector<db::Migration> all{
        {QStringLiteral("v1"), v1},
        {QStringLiteral("v2"), v2},
        {QStringLiteral("v3"), v3},
        {QStringLiteral("v4"), v4},
    };
    return all;
}

} // namespace store::schema
