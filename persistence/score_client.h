#pragma once
// The online score server client: score submissions go through one
// background sender at a time; rank queries through at most two lines of
// asking. Every request is sent in the background (background_download.h);
// the main thread only hands work over and never waits.

#include <atomic>
#include <cstdint>
#include <string>

// What rankPercent holds until the server has answered a query of this run.
constexpr int32_t kNoRankYet = -1;
extern std::atomic<int32_t> rankPercent;  // kNoRankYet at start
extern std::atomic<bool> rankPending;     // a rank query's answer is awaited
// A rank answer stores rankPercent before it clears rankPending (release);
// read rankPercent only after reading rankPending as clear (acquire).

// Whether there is a rank to show: the newest query has its answer, and
// some query of this run was answered at all.
bool RankAnswerReady();

struct SubmitScoreRecord {
  int32_t score;
  std::string name;
  // Taken from the environment on the starting thread when left empty.
  std::string server = {};
  // A game played with a ticket goes up as its replay with the ticket's
  // token (and not by the old request); both empty for any other game.
  std::string ticket = {};
  std::string replay = {};
  // Where an upload not taken for now waits and where a verified score is
  // noted; taken from the environment like the server.
  std::string dataFolder = {};
  // The upload's file in the queue, written as it is handed over and removed
  // once the server has answered it for good, so that a program ended
  // before the answer sends it at its next start. Set as it is handed over.
  std::string queuedAt = {};
};

// Submissions waiting for the sender at most; beyond that a score is dropped
// (said once on stderr), so a dead server cannot make the queue grow.
constexpr size_t kMaxWaitingSubmissions = 8;

// Takes the record over and queues it (an upload also in the data folder's
// queue of uploads, at once); starts the sender unless one is under way
// already. The sender submits queued records one after another, oldest
// first, and ends when none is left. Each request ends within the download
// time-outs.
void StartScoreSubmission(SubmitScoreRecord* record);

// Hands the uploads waiting in the data folder (upload_queue.h) to the
// sender, which sends them oldest first and stops at the first the server
// does not take for now. Nothing happens without a configured server or
// when none waits.
void ResendQueuedUploads();

// Lines of asking under way at once, however many queries are started.
constexpr int32_t kMaxRankLines = 2;

// Sets rankPending and makes this query the newest one: only the newest
// query's answer is stored and clears rankPending. Starts a line of asking
// unless kMaxRankLines are under way; one of those takes the query on when it
// is done with its own. A line asks the server for the newest query not yet
// taken on, and again while newer ones arrive.
void StartRankQuery(int32_t score);
// The rank of a score that came with another answer (a verified upload's):
// it answers the newest query when that asks for the same score, and the
// query's own answer, fetched perhaps before the game was ranked, is then
// ignored. Come before such a query, it answers the next one at once when
// that asks for the same score.
void OfferRankAnswer(int32_t score, int32_t percent);

// Senders and lines of asking still under way, for tests.
int32_t SubmissionsUnderWay();
// Submissions not yet taken on by the sender, and forgetting them; for tests.
size_t WaitingSubmissions();
void DropWaitingSubmissions();
int32_t RankQueriesUnderWay();
// Back to the start values; answers of queries already under way are ignored.
void ResetScoreClient();
