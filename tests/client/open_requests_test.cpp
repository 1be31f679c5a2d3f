// Which requests another client's rescan answered, from the order of the lines alone.
#include "client/open_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/line_protocol.h"

namespace client_testing {
namespace {

constexpr const char* kProgress = "<#SCNReading 1/12";

// ">" a line the client wrote, "<" a line the server sent.
struct Case {
    // Label shown by SCOPED_TRACE when an expectation in this case fails.
    const char* name;
    // Lines in the order they crossed the wire; the first character says who sent each one and is
    // stripped before use.
    std::vector<std::string> lines;
    // Collected over the whole case, across every received line, not just the last one.
    std::vector<std::string> replaced;  // code + argument, in the order the list gave them
    size_t open;                        // requests still waiting at the end
    // Left without a reply by a later answer: the server read past them.
    std::vector<std::string> passedOver = {};
};

// Each case replays a conversation through one fresh list and compares what it gave back once
// every line has been fed.
TEST(OpenRequestsTest, ProgressLinesArePutDownToTheRequestsTheyAnswered) {
    for (const Case& c : std::vector<Case>{
             {"a request that always replies", {">#CISK", kProgress}, {"CISK"}, 0},
             {"one without a reply, alone", {">#VOL5", kProgress}, {"VOL5"}, 0},
             {"one without a reply taken before the rescan",
              {">#VOL5", ">#CISK", kProgress, ">#PLY?", "<#PLY@0!0*:0$"},
              {"CISK"},
              0,
              {"VOL5"}},
             {"both in the rescan",
              {">#VOL5", ">#CISK", kProgress, kProgress},
              {"VOL5", "CISK"},
              0},
             {"the rescan over before the next one",
              {">#VOL5", ">#CISK", kProgress, "<#CISack"},
              {"VOL5"},
              0},
             {"a song the server never answered, before one it did",
              {">#FILA.MP3", ">#CISK", ">#FILB.MP3", "<#CISack", "<#FILackB.MP3"},
              {},
              0,
              {"FILA.MP3"}},
             {"still open while it cannot tell", {">#VOL5", ">#CISK", kProgress}, {}, 2},
             {"a song information answered before the rescan",
              {">#SIF000001A.MP3", ">#PLY?", "<#SIF000001000009TITLE", kProgress},
              {"PLY?"},
              0},
             {"a song information the server does not hold",
              {">#SIF000001A.MP3", ">#PLY?", "<#PLY@0!0*:0$", ">#CISK", kProgress},
              {"CISK"},
              0,
              {"SIF000001A.MP3"}},
             {"one without a reply among many in the rescan",
              {">#SIF000001A.MP3", ">#PLY?", kProgress, ">#CISK", kProgress, "<#CISack"},
              {"PLY?", "SIF000001A.MP3"},
              0},
             {"the rescan over between a song and its question",
              {">#FILA.MP3", ">#CISK", kProgress, "<#CISack", ">#FILB.MP3", ">#VOL1", ">#CISK",
               "<#FILackB.MP3", "<#CISnak"},
              {"FILA.MP3"},
              0,
              {"VOL1"}},
             {"this client's own rescan",
              {">#SCN", ">#PLY?", "<#SCNServer Re-Scan request initiated...", kProgress,
               "<#SCNDONE Server read: 12 files", "<#PLY@0!0*:0$"},
              {},
              0},
             {"this client's rescan request answered by another's",
              {">#PLY?", ">#SCN", kProgress, kProgress},
              {"PLY?", "SCN"},
              0},
             {"a refused rescan", {">#SCN", "<#SCNnak", ">#CISK", kProgress}, {"CISK"}, 0},
             {"lines without a reply of their own",
              {">#LOGoff", ">#COMX", "Chat", kProgress, kProgress},
              {"LOGoff", "COMX"},
              0},
             {"a reply to nothing asked", {">#CISK", "<#PLY@0!0*:0$", "<#AVL"}, {}, 1},
             {"a server out of step", {">#FILA.MP3", ">#CISK", "<#CISack"}, {}, 0, {"FILA.MP3"}},
         }) {
        // All cases share one test body, so this tag is the only way to tell which case failed.
        SCOPED_TRACE(c.name);
        // Built anew for each case so requests left open by one case cannot answer lines in the
        // next.
        sonpad::OpenRequests open;
        std::vector<std::string> replaced;
        std::vector<std::string> passedOver;
        for (const std::string& line : c.lines) {
            // A line the client wrote goes in with its leading '#', so ">#CISK" is recorded as
            // "#CISK".
            if (line.starts_with('>')) {
                open.Written(line.substr(1));
                continue;
            }
            // Any line not starting with '>' is treated as received: the first character is
            // dropped and the rest is split into a reply type and its payload.
            const kv::Reply reply = kv::SplitReply(line.substr(1));
            const auto outcome = open.Received(reply.type, reply.payload);
            // Rebuilt as one string so cases can list requests plainly, for example code "VOL" and
            // argument "5" become "VOL5".
            for (const auto& request : outcome.replaced)
                replaced.push_back(request.code + request.argument);
            for (const auto& request : outcome.passedOver)
                passedOver.push_back(request.code + request.argument);
        }
        EXPECT_EQ(replaced, c.replaced);
        // Requests neither replaced nor passed over are still counted as open.
        EXPECT_EQ(open.size(), c.open);
        EXPECT_EQ(passedOver, c.passedOver);
    }
}

// What the server says again by itself, or answers as its own, tells the client it may ask.
TEST(OpenRequestsTest, TheServersOwnWordsSayTheRescanIsOver) {
    sonpad::OpenRequests open;
    // The second argument is the writer's ticket, which must come back unchanged in whatever
    // outcome answers the request.
    open.Written("#CISK", 7);
    // A rescan progress line puts down the waiting CISK and returns ticket 7, yet it is not
    // counted as the server answering.
    const auto progress = open.Received("SCN", "READING 1/12");
    ASSERT_EQ(progress.replaced.size(), 1u);
    EXPECT_EQ(progress.replaced[0].ticket, 7u);
    EXPECT_FALSE(progress.serverAnswers);
    // An AVL line sent with nothing open still counts as the server's own words.
    EXPECT_TRUE(open.Received("AVL", "").serverAnswers);
    open.Written("#PLY?");
    // An answer to an open PLY? request counts as well.
    EXPECT_TRUE(open.Received("PLY", "@0!0*:0$").serverAnswers);
    EXPECT_FALSE(open.Received("LOG", "ACK").serverAnswers) << "the log-in line's answer";
}

// The server's own answer names the request it answers, with the writer's ticket.
TEST(OpenRequestsTest, AnAnswerGivesBackTheRequestItAnswers) {
    // Answers are matched by the argument they echo, not by their position, so the CISK between
    // the two songs does not block either.
    sonpad::OpenRequests open;
    open.Written("#FILA.MP3", 1);
    open.Written("#CISK", 2);
    open.Written("#FIL B.MP3", 3);
    // No request carries C.MP3, so this answer is matched to nothing and all three requests stay
    // open.
    EXPECT_FALSE(open.Received("FIL", "ACKC.MP3").answered) << "a file nobody sent";
    const auto a = open.Received("FIL", "ACKA.MP3");
    ASSERT_TRUE(a.answered);
    EXPECT_EQ(a.answered->ticket, 1u);
    EXPECT_EQ(open.Received("CIS", "ACK").answered->ticket, 2u);
    // A refusal still names its request; the payload "NAK B.MP3" matches the argument " B.MP3"
    // exactly as written, leading space included.
    const auto b = open.Received("FIL", "NAK B.MP3");
    ASSERT_TRUE(b.answered);
    EXPECT_EQ(b.answered->argument, " B.MP3") << "the line as written";
    EXPECT_EQ(b.answered->ticket, 3u);
    // All three requests were answered, so nothing is left waiting.
    EXPECT_EQ(open.size(), 0u);
}

// Writing past the cap must not grow the list, even when the server never replies.
TEST(OpenRequestsTest, AServerThatAnswersNothingKeepsTheListBounded) {
    sonpad::OpenRequests open;
    // Ten writes past kMaxOpen leave the size at exactly kMaxOpen.
    for (size_t i = 0; i < sonpad::OpenRequests::kMaxOpen + 10; ++i)
        open.Written("#PLY?");
    EXPECT_EQ(open.size(), sonpad::OpenRequests::kMaxOpen);
    // After Clear the list holds nothing, so Holds finds no PLY request.
    open.Clear();
    EXPECT_EQ(open.size(), 0u);
    EXPECT_FALSE(open.Holds("PLY"));
}

}  // namespace
}  // namespace client_testing
