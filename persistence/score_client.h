#pragma once
// The online score server client: score submissions and rank queries, each on
// a short-lived background thread of its own.

#include <atomic>
#include <cstdint>
#include <string>

extern std::atomic<int32_t> rankPercent;  // 100 at start
extern std::atomic<bool> rankPending;     // a rank query's answer is awaited

struct SubmitScoreRecord {
  int32_t score;
  std::string name;
};

// Starts a detached thread that owns and frees the record.
void StartScoreSubmission(SubmitScoreRecord* record);
void SubmitScoreThread(SubmitScoreRecord* record);

// Sets rankPending, then starts a detached rank thread for the score.
void StartRankQuery(int32_t score);
void RankQueryThread(int32_t score);
