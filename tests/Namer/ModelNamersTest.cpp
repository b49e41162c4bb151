/*
 * Checks how naming requests to a local model server are built, and how its answers, failures and
 * status turn into results. The fixture gives each TEST_F a FakeModelServer of its own. A test
 * sets the server's reply first, then runs a namer, a status query or the router against config(),
 * and finally looks at the returned value, the thrown error or the requests the server recorded.
 * The reply has to be set before the call, because the server answers from its state at the time a
 * request arrives. The single plain TEST covers makeOutput, which works on values alone.
 */
#include "Namer/ModelNamers.h"
#include "FakeModelServer.h"
#include "Namer/HeuristicNamer.h"
#include "Namer/ModelStatus.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "Support/Instrumented.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using namer::NamerKind;
using namer::NamingInput;
using namer::NamingOutput;
using namer::RecognizedTextResult;
using platform::ModelError;

namespace {

// googletest builds a new fixture object for every test, so models, handlers and recorded requests
// set in one test cannot leak into the next.
class ModelNamers : public ::testing::Test {
protected:
    // The host comes from the running server, so its port is right in each test. The model is
    // named without a tag, while the lists given to setModels carry ":latest"; the status tests
    // rely on the two being matched. Tests that need another host or timeout change the returned
    // copy.
    platform::ModelConfig config() const
    {
        platform::ModelConfig c;
        c.host = server.url();
        c.model = QStringLiteral("llava-phi3");
        c.requestTimeout = 3s;
        return c;
    }

    // Gives two recognized lines, enough for a non-empty prompt. The variation flag is what moves
    // the sampling options from top_k 1 and temperature 0 to top_k 5 and temperature 0.8.
    NamingInput inputWithText(bool variation = false) const
    {
        NamingInput input;
        input.text = RecognizedTextResult(
            {{QStringLiteral("Pull request #42"), 0.05, 0.1}, {QStringLiteral("github.com"), 0.02, 0.0}});
        input.variation = variation;
        return input;
    }

    // Searches from the newest request backwards and skips other paths, since the log may hold
    // more than chats. With no chat recorded it returns an empty object, so lookups on it yield
    // undefined values and the expectations fail without a crash.
    QJsonObject lastChat() const
    {
        const QList<FakeModelServer::Request> requests = server.requests();
        for (qsizetype i = requests.size() - 1; i >= 0; --i)
            if (requests[i].path == QStringLiteral("/api/chat"))
                return requests[i].json();
        return {};
    }

    FakeModelServer server;
};

// The app is padded with a space and a newline on purpose: a test that expects "Safari" then also
// proves that the padding is trimmed on the way to the output.
const QString kGoodAnswer = QString::fromUtf8(FakeModelServer::answerJson(
    QStringLiteral("GitHub pull request review"), QStringLiteral("code"),
    {QStringLiteral("github"), QStringLiteral("review")}, QStringLiteral(" Safari \n"), false));

} // namespace

// Follows one request end to end: the parsed output first, then the recorded chat body piece by
// piece.
TEST_F(ModelNamers, ImageAndTextRequestCarriesInstructionsPromptImageSchemaAndOptions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.png"));
    // The picture is twice as wide as it is high and larger than the 1024 limit given to the
    // namer, so both the scaling and the kept proportions can be seen in what is sent.
    QImage wide(4000, 2000, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    ASSERT_TRUE(wide.save(path));
    server.setChatContent(kGoodAnswer);

    NamingInput input = inputWithText();
    input.imageURL = QUrl::fromLocalFile(path);
    const NamingOutput output = namer::ImageAndTextNamer(1024, config()).name(input);

    const NamingOutput expected{
        NamerKind::imageAndText,  QStringLiteral("GitHub pull request review"),
        QStringLiteral("code"),   {QStringLiteral("github"), QStringLiteral("review")},
        QStringLiteral("Safari"), false};
    EXPECT_EQ(output, expected);

    const QJsonObject chat = lastChat();
    EXPECT_EQ(chat.value(QStringLiteral("model")).toString(), QStringLiteral("llava-phi3"));
    EXPECT_EQ(chat.value(QStringLiteral("stream")), QJsonValue(false));
    const QJsonArray messages = chat.value(QStringLiteral("messages")).toArray();
    // Fatal on purpose, because the lines below index messages 0 and 2 directly.
    ASSERT_EQ(messages.size(), 3);
    const QString instructions = messages[0].toObject().value(QStringLiteral("content")).toString();
    EXPECT_EQ(messages[0].toObject().value(QStringLiteral("role")).toString(), QStringLiteral("system"));
    EXPECT_EQ(instructions, namer::namingInstructions());
    // Comparing with namingInstructions() alone would pass for any wording, as both sides come
    // from the same function. The length and the opening words pin the text itself, so an edit to
    // the instructions has to be made here too.
    EXPECT_EQ(instructions.size(), 473);
    EXPECT_TRUE(instructions.startsWith(QStringLiteral("You name screenshot files")));

    const QJsonObject user = messages[2].toObject();
    EXPECT_EQ(user.value(QStringLiteral("role")).toString(), QStringLiteral("user"));
    // The recognized text follows the request line after a blank line. The expected value calls
    // promptText with the same limit of 1200, so this checks how the parts are joined and not how
    // the text is shortened.
    EXPECT_EQ(user.value(QStringLiteral("content")).toString(),
              QStringLiteral("Name this screenshot.\n\nText recognized in the screenshot:\n") +
                  input.text.promptText(1200));
    const QJsonArray images = user.value(QStringLiteral("images")).toArray();
    ASSERT_EQ(images.size(), 1);
    // Decodes the sent base64 back into a picture. The longer side goes from 4000 to 1024, and the
    // other follows as 2000 * 1024 / 4000 = 512.
    const QImage sent = QImage::fromData(QByteArray::fromBase64(images[0].toString().toLatin1()));
    EXPECT_EQ(sent.size(), QSize(1024, 512));

    // The schema: descriptions, the eight categories in order, at most five tags.
    const QJsonObject format = chat.value(QStringLiteral("format")).toObject();
    EXPECT_EQ(format.value(QStringLiteral("description")).toString(),
              QStringLiteral("A file name and search metadata for one screenshot"));
    const QJsonObject properties = format.value(QStringLiteral("properties")).toObject();
    // QJsonArray compares element by element, so a reordered category list fails as surely as a
    // missing one.
    EXPECT_EQ(properties.value(QStringLiteral("category")).toObject().value(QStringLiteral("enum")).toArray(),
              (QJsonArray{QStringLiteral("receipt"), QStringLiteral("code"), QStringLiteral("chat"),
                          QStringLiteral("chart"), QStringLiteral("error"), QStringLiteral("design"),
                          QStringLiteral("document"), QStringLiteral("other")}));
    EXPECT_EQ(properties.value(QStringLiteral("tags")).toObject().value(QStringLiteral("maxItems")).toInt(),
              5);
    EXPECT_EQ(
        properties.value(QStringLiteral("title")).toObject().value(QStringLiteral("description")).toString(),
        QStringLiteral("What the screenshot shows, as a title of 3 to 7 words with no punctuation"));
    EXPECT_EQ(format.value(QStringLiteral("required")).toArray(),
              (QJsonArray{QStringLiteral("title"), QStringLiteral("category"), QStringLiteral("tags"),
                          QStringLiteral("app"), QStringLiteral("hasSensitiveData")}));
    // Properties reach the server in field order.
    const QByteArray raw = server.requests().last().body;
    EXPECT_LT(raw.indexOf("\"title\":{"), raw.indexOf("\"category\":{"));
    EXPECT_LT(raw.indexOf("\"tags\":{"), raw.indexOf("\"app\":{"));
    EXPECT_LT(raw.indexOf("\"app\":{"), raw.indexOf("\"hasSensitiveData\":{"));

    const QJsonObject options = chat.value(QStringLiteral("options")).toObject();
    // Without variation the model may pick just its likeliest token, so the same screenshot tends
    // to get the same name.
    EXPECT_EQ(options.value(QStringLiteral("top_k")).toInt(), 1);
    EXPECT_EQ(options.value(QStringLiteral("temperature")).toDouble(), 0.0);
    EXPECT_FALSE(options.contains(QStringLiteral("seed")));
}

// Covers the two branches the previous test leaves out: a prompt with no recognized text, and a
// request with variation on.
TEST_F(ModelNamers, TextOnlyPromptAndSampledVariation)
{
    server.setChatContent(kGoodAnswer);
    NamingInput input; // no text found
    input.variation = true;
    const NamingOutput output = namer::TextOnlyNamer(config()).name(input);
    EXPECT_EQ(output.kind, NamerKind::textOnly);

    const QJsonObject chat = lastChat();
    const QJsonObject user = chat.value(QStringLiteral("messages")).toArray().last().toObject();
    // An empty text is replaced by a placeholder, so the model is told that nothing was found and
    // does not get a heading with nothing under it. This prompt also lacks the "Name this
    // screenshot." line of the image prompt.
    EXPECT_EQ(user.value(QStringLiteral("content")).toString(),
              QStringLiteral("Text recognized in the screenshot:\n(no text found)"));
    EXPECT_FALSE(user.contains(QStringLiteral("images")));
    const QJsonObject options = chat.value(QStringLiteral("options")).toObject();
    EXPECT_EQ(options.value(QStringLiteral("top_k")).toInt(), 5);
    EXPECT_DOUBLE_EQ(options.value(QStringLiteral("temperature")).toDouble(), 0.8);
    EXPECT_FALSE(options.contains(QStringLiteral("seed")));
}

TEST_F(ModelNamers, NamesFromAWorkerThreadWithoutAnEventLoop)
{
    // The pipeline calls the namers on a thread of its own; errors stay there.
    server.setChatContent(kGoodAnswer);
    // Both variables are written by the worker and read here after join(), which orders the
    // accesses, so no lock is needed. The optional stays empty if the call throws.
    std::optional<NamingOutput> output;
    QString error;
    std::thread worker([&] {
        // An exception that leaves a thread's function ends the whole process through
        // std::terminate, so it is caught here and carried out as text.
        try {
            output = namer::TextOnlyNamer(config()).name(inputWithText());
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
    });
    worker.join();
    EXPECT_EQ(error, QString());
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(output->title, QStringLiteral("GitHub pull request review"));
}

// Each row makes the server misbehave in one way and names the error kind expected from the namer.
// The rows cover the model's own answer, the HTTP reply around it, and the connection below both.
TEST_F(ModelNamers, BadAnswersAndBadServersBecomeErrors)
{
    using Reply = FakeModelServer::Reply;
    // The handler captures the reply by value, so it outlives the temporary it was built from, and
    // it gives that same reply whatever was requested.
    auto chatReply = [](Reply reply) { return [reply](const FakeModelServer::Request &) { return reply; }; };
    // Wraps the model's text in the envelope of a chat answer. The text travels as a JSON string
    // inside JSON, which is why the envelope can be well formed while the content in it is not.
    auto content = [](const QByteArray &json) {
        QJsonObject answer{
            {QStringLiteral("message"), QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                                    {QStringLiteral("content"), QString::fromUtf8(json)}}},
            {QStringLiteral("done"), true}};
        return Reply{Reply::Mode::answer, 200, QJsonDocument(answer).toJson(QJsonDocument::Compact), false};
    };
    // The title alone is 1100 * 1024 = 1,126,400 characters, past the 1,048,576 bytes of a
    // megabyte before the envelope is added. The rest of the answer is valid, so size is the one
    // reason to refuse it.
    const QByteArray kHugeAnswer =
        FakeModelServer::answerJson(QString(1100 * 1024, u'a'), QStringLiteral("code"), {}, QString(), false);
    const QString kTooLarge = QStringLiteral("The local model server's answer is too large");
    struct Case {
        const char *name;
        FakeModelServer::Handler handler;
        ModelError::Kind kind;
        QString description; // empty: any
    };
    // The size limit is tried twice because a chunked body does not announce its length up front:
    // it can be noticed only while the data comes in. In the stall row the expected text quotes
    // the timeout chosen in the loop below, so the two must change together.
    const Case cases[] = {
        {"category outside the eight",
         chatReply(content(FakeModelServer::answerJson(QStringLiteral("A"), QStringLiteral("invoice"), {},
                                                       QString(), false))),
         ModelError::Kind::badAnswer, QStringLiteral("Unexpected value \"invoice\" for ScreenshotCategory")},
        {"missing field",
         chatReply(content(R"({"title":"A","category":"code","tags":[],"hasSensitiveData":false})")),
         ModelError::Kind::badAnswer, QStringLiteral("The model's answer has no \"app\"")},
        {"wrong type",
         chatReply(
             content(R"({"title":"A","category":"code","tags":"x","app":"","hasSensitiveData":false})")),
         ModelError::Kind::badAnswer,
         {}},
        {"content not JSON",
         chatReply(content("Sure! Here is a name: Invoice")),
         ModelError::Kind::badAnswer,
         {}},
        {"answer not JSON",
         chatReply({Reply::Mode::answer, 200, "{\"message\":", false}),
         ModelError::Kind::badAnswer,
         {}},
        {"status 500",
         chatReply({Reply::Mode::answer, 500, R"({"error":"llama runner process has terminated"})", false}),
         ModelError::Kind::serverError,
         QStringLiteral("The local model server answered 500: llama runner process has terminated")},
        {"closed without answer",
         chatReply(FakeModelServer::Reply::of(Reply::Mode::closeWithoutAnswer)),
         ModelError::Kind::closed,
         {}},
        {"not HTTP",
         chatReply(FakeModelServer::Reply::of(Reply::Mode::garbage)),
         ModelError::Kind::badAnswer,
         {}},
        {"stall past the timeout", chatReply(FakeModelServer::Reply::of(Reply::Mode::stall)),
         ModelError::Kind::timedOut,
         testsupport::instrumented ? QStringLiteral("The local model server did not answer within 5 s")
                                   : QStringLiteral("The local model server did not answer within 0.3 s")},
        // The answer is one short object: a body over 1 MB is refused however it is sent.
        {"answer over 1 MB", chatReply(content(kHugeAnswer)), ModelError::Kind::badAnswer, kTooLarge},
        {"chunked answer over 1 MB", chatReply({Reply::Mode::answer, 200, content(kHugeAnswer).body, true}),
         ModelError::Kind::badAnswer, kTooLarge},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.setHandler(c.handler);
        platform::ModelConfig shortWait = config();
        // Long enough for a megabyte to arrive, instrumented or not.
        shortWait.requestTimeout = testsupport::instrumented ? 5s : 300ms;
        // A call that returns normally reaches ADD_FAILURE, so a missing error counts as a
        // failure. The loop goes on after that, and the trace tells which row it was.
        try {
            namer::TextOnlyNamer(shortWait).name(inputWithText());
            ADD_FAILURE() << "no error";
        } catch (const ModelError &error) {
            EXPECT_EQ(error.kind(), c.kind) << error.what();
            // Rows without a description check the kind alone.
            if (!c.description.isEmpty()) {
                EXPECT_EQ(error.description(), c.description);
            }
        }
    }
}

// Model output is not bounded by the schema's limits alone; the namer cuts it again.
TEST_F(ModelNamers, AnswersAreCutToTwoHundredCharactersAndFiveTags)
{
    // Each tag starts with its own number, so the check can tell that the first five were kept, in
    // order. They run from 301 to 303 characters, all over the limit of 200.
    QStringList tags;
    for (int i = 0; i < 1000; ++i)
        tags.append(QString::number(i) + QString(300, u't'));
    server.setChatContent(QString::fromUtf8(FakeModelServer::answerJson(
        QString(300, u'T'), QStringLiteral("code"), tags, QString(300, u'A'), false)));
    const NamingOutput output = namer::TextOnlyNamer(config()).name(inputWithText());
    EXPECT_EQ(output.title, QString(200, u'T'));
    EXPECT_EQ(output.app, QString(200, u'A'));
    ASSERT_EQ(output.tags.size(), 5);
    // The cut counts the number too: tag 0 becomes "0" followed by 199 letters.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(output.tags[i], (QString::number(i) + QString(300, u't')).left(200));
}

// The server lists a different model from the one config() asks for. Just the exception type is
// checked here.
TEST_F(ModelNamers, ModelNotPulledIsAServerError)
{
    server.setModels({QStringLiteral("llama3.2:latest")});
    EXPECT_THROW(namer::TextOnlyNamer(config()).name(inputWithText()), ModelError);
}

// The folder exists but the file was never written. The zero connection count proves that the
// image is read before the server is contacted, and the error is a NamerError, not a ModelError.
TEST_F(ModelNamers, UnreadableImageFailsBeforeAnyModelWork)
{
    QTemporaryDir dir;
    NamingInput input = inputWithText();
    input.imageURL = QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.png")));
    EXPECT_THROW(namer::ImageAndTextNamer(1024, config()).name(input), namer::NamerError);
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(ModelNamers, HostsOffThisComputerAreRefusedBeforeConnecting)
{
    // The refused addresses use the port of the running server, so an attempt to connect to it
    // would show up in the connection count.
    const QString port = QString::number(server.port());
    // 0.0.0.0 and :: would reach the test server if they were tried.
    const QString refused[] = {
        QStringLiteral("http://0.0.0.0:") + port, QStringLiteral("http://[::]:") + port,
        QStringLiteral("https://127.0.0.1:") + port, QStringLiteral("ftp://127.0.0.1:") + port,
        QStringLiteral("http://[fe80::1%25lo]:") + port};
    for (const QString &host : refused) {
        SCOPED_TRACE(host.toStdString());
        platform::ModelConfig c = config();
        c.host = QUrl(host);
        try {
            namer::TextOnlyNamer(c).name(inputWithText());
            ADD_FAILURE() << "no error";
        } catch (const ModelError &error) {
            EXPECT_EQ(error.kind(), ModelError::Kind::refusedHost);
            EXPECT_TRUE(error.description().startsWith(QStringLiteral("Refused the model server address")));
        }
        // The status query must not throw for the same host: it turns the refusal into an
        // unavailable status with a reason.
        const namer::ModelStatus status = namer::ModelStatus::current(c);
        EXPECT_FALSE(status.available);
        EXPECT_EQ(status.unavailableReason, QStringLiteral("deviceNotEligible"));
    }
    // Checked once after the loop, so it covers the naming calls and the status queries for all
    // the hosts. It has to come before the localhost call below, which does connect.
    EXPECT_EQ(server.connections(), 0);

    for (const char *host :
         {"http://localhost:1", "http://127.8.9.10:1", "http://[::1]:1", "http://LOCALHOST:1"}) {
        SCOPED_TRACE(host);
        EXPECT_NO_THROW(platform::loopbackEndpoint(QUrl(QString::fromUtf8(host))));
    }
    // "localhost" reaches the server on 127.0.0.1 without a name lookup.
    server.setChatContent(kGoodAnswer);
    platform::ModelConfig local = config();
    local.host = QUrl(QStringLiteral("http://localhost:") + port);
    EXPECT_EQ(namer::TextOnlyNamer(local).name(inputWithText()).title,
              QStringLiteral("GitHub pull request review"));
}

// The two tags differ in case alone and must both survive, which shows that makeOutput neither
// folds nor removes duplicates.
TEST(MakeOutput, TakesTheAnswerAsItIsButTrimsTheApp)
{
    struct Case {
        const char *name;
        QString app;
        QString title;
        // An app that is blank after trimming becomes nullopt, so later code has one way to see
        // that there is none. An empty title gets no such treatment and stays an empty string.
        std::optional<QString> expectedApp;
    };
    const Case cases[] = {
        {"spaces and newlines only", QStringLiteral(" \n\t "), QStringLiteral("T"), std::nullopt},
        {"empty", QString(), QStringLiteral("T"), std::nullopt},
        {"padded", QStringLiteral(" Safari "), QStringLiteral("T"), QStringLiteral("Safari")},
        {"empty title stays", QStringLiteral("Mail"), QString(), QStringLiteral("Mail")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        namer::GeneratedName answer;
        answer.title = c.title;
        answer.category = namer::ScreenshotCategory::chat;
        answer.tags = {QStringLiteral("Chat"), QStringLiteral("chat")};
        answer.app = c.app;
        answer.hasSensitiveData = true;
        const NamingOutput output = namer::makeOutput(answer, NamerKind::textOnly);
        EXPECT_EQ(output, (NamingOutput{NamerKind::textOnly,
                                        c.title,
                                        QStringLiteral("chat"),
                                        {QStringLiteral("Chat"), QStringLiteral("chat")},
                                        c.expectedApp,
                                        true}));
    }
}

// The status combines the server's model list with the capabilities of the configured model.
// Vision is true just in the row whose capabilities name it.
TEST_F(ModelNamers, StatusFromTheServer)
{
    struct Case {
        const char *name;
        QStringList models;
        QStringList capabilities;
        namer::ModelStatus expected;
    };
    const Case cases[] = {
        {"vision model",
         {QStringLiteral("llama3.2:latest"), QStringLiteral("llava-phi3:latest")},
         {QStringLiteral("completion"), QStringLiteral("vision")},
         {true, std::nullopt, QStringLiteral("llava-phi3:latest"), 131072, true, true}},
        {"text model",
         {QStringLiteral("llava-phi3:latest")},
         {QStringLiteral("completion")},
         {true, std::nullopt, QStringLiteral("llava-phi3:latest"), 131072, false, true}},
        {"model not pulled",
         {QStringLiteral("llama3.2:latest")},
         {},
         {false, QStringLiteral("modelNotReady"), std::nullopt, 4096, false, false}},
    };
    // Differs from the 4096 expected when the model is absent, so a row can show whether the
    // length came from the server or is the fallback.
    server.setContextLength(131072);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.setModels(c.models);
        server.setCapabilities(c.capabilities);
        const namer::ModelStatus status = namer::ModelStatus::current(config());
        EXPECT_EQ(status, c.expected) << QJsonDocument(status.toJson()).toJson().toStdString();
        // The round trip includes the absent reason and absent model, so nullopt must survive JSON
        // as well.
        EXPECT_EQ(namer::ModelStatus::fromJson(status.toJson()), status);
    }
}

TEST_F(ModelNamers, StatusWhenTheServerIsDownOrStalls)
{
    platform::ModelConfig down = config();
    {
        // Starting a server and letting the scope end yields a port that was just free, with no
        // fixed number that another program might hold.
        FakeModelServer gone;
        down.host = gone.url();
    } // nothing listens on its port any more
    EXPECT_EQ(namer::ModelStatus::current(down).unavailableReason,
              QStringLiteral("appleIntelligenceNotEnabled"));

    server.setHandler([](const FakeModelServer::Request &) {
        return FakeModelServer::Reply::of(FakeModelServer::Reply::Mode::stall);
    });
    // A server that accepts but never answers gets a different reason from one that cannot be
    // reached, and the query still returns a status without throwing.
    const namer::ModelStatus stalled = namer::ModelStatus::current(config());
    EXPECT_FALSE(stalled.available);
    EXPECT_EQ(stalled.unavailableReason, QStringLiteral("modelNotReady"));
}

TEST_F(ModelNamers, RoutingFollowsTheStatus)
{
    struct Case {
        const char *name;
        QStringList models;
        QStringList capabilities;
        NamerKind expected;
    };
    // The last row offers vision but has no models, so a capability must not win over a missing
    // model.
    const Case cases[] = {
        {"vision",
         {QStringLiteral("llava-phi3:latest")},
         {QStringLiteral("completion"), QStringLiteral("vision")},
         NamerKind::imageAndText},
        {"no vision",
         {QStringLiteral("llava-phi3:latest")},
         {QStringLiteral("completion")},
         NamerKind::textOnly},
        {"unavailable", {}, {QStringLiteral("vision")}, NamerKind::heuristic},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.setModels(c.models);
        server.setCapabilities(c.capabilities);
        const namer::NamerPointer chosen = namer::NamingRouter::namer(1024, config());
        // Fatal, because the next line dereferences the pointer.
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->kind(), c.expected);
        // The cast succeeds for the image namer alone, where the pixel limit given to the router
        // must arrive unchanged.
        if (auto image = std::dynamic_pointer_cast<const namer::ImageAndTextNamer>(chosen)) {
            EXPECT_EQ(image->maxPixelSize(), 1024);
        }
    }
    // Unavailable wins whatever the other fields say.
    namer::ModelStatus odd;
    // A contradictory status that the server rows do not produce. This overload takes the status
    // ready made, so the choice can be tested by itself.
    odd.available = false;
    odd.supportsVision = true;
    EXPECT_EQ(namer::NamingRouter::namer(odd, 1024, config())->kind(), NamerKind::heuristic);
}

TEST_F(ModelNamers, PrewarmLoadsTheModelOnlyWhenAvailable)
{
    namer::prewarmModel(config());
    const QJsonObject load = lastChat();
    // An empty message list asks the server to load the model without generating text. lastChat()
    // would also look empty here if no chat had been sent, so the keep_alive and model checks are
    // what prove that the request was made.
    EXPECT_TRUE(load.value(QStringLiteral("messages")).toArray().isEmpty());
    EXPECT_FALSE(load.value(QStringLiteral("keep_alive")).toString().isEmpty());
    EXPECT_EQ(load.value(QStringLiteral("model")).toString(), QStringLiteral("llava-phi3"));

    FakeModelServer bare;
    bare.setModels({});
    platform::ModelConfig other = config();
    other.host = bare.url();
    namer::prewarmModel(other);
    // Other requests are allowed, since availability has to be looked up first; just the chat that
    // would load a model is barred.
    for (const FakeModelServer::Request &request : bare.requests())
        EXPECT_NE(request.path, QStringLiteral("/api/chat"));
}
