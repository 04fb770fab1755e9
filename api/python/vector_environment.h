// Many environments of one game stepped together on a pool of threads. Each
// environment is only ever stepped by one thread at a time and depends on
// nothing but its own seed and actions, so the results do not depend on the
// number of threads. An environment whose episode has ended is reset by its
// next step, which ignores its action and returns the first observation with
// no reward ("next-step" reset, as Gymnasium's vector environments do).
#ifndef VELBOR_API_PYTHON_VECTOR_ENVIRONMENT_H
#define VELBOR_API_PYTHON_VECTOR_ENVIRONMENT_H

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "api/python/environment.h"

namespace velbor_python {

// Where one batch of results goes: n of each. The observations are kept by
// the vector environment itself (Observations()).
struct Batch {
    double* rewards = nullptr;
    bool* terminated = nullptr;
    bool* truncated = nullptr;
    std::int64_t* frames = nullptr;
    std::int32_t* lives = nullptr;
    std::int64_t* scores = nullptr;
};

// The calling thread works too: threads counts it, so threads - 1 others wait
// for jobs. Each thread owns a block of boards, which it makes and steps
// every job, so a board's memory stays in the caches of the core that steps
// it; a thread done with its own block takes the boards still untaken in the
// others', so no thread waits long for a late one. Between jobs a thread
// spins a short while before it sleeps, as the next step usually follows at
// once.
class VectorEnvironment {
  public:
    // threads 0: as many as the process may use, at most count. Throws what
    // making the first board that failed threw.
    VectorEnvironment(int count, const Options& options, std::optional<std::uint64_t> seed,
                      int threads);
    // Waits for a step sent and not received first.
    ~VectorEnvironment();
    VectorEnvironment(const VectorEnvironment&) = delete;
    VectorEnvironment& operator=(const VectorEnvironment&) = delete;

    int Count() const { return static_cast<int>(environments_.size()); }
    int Threads() const { return threads_; }
    const Environment& At(int index) const { return *environments_[index]; }
    // The observations of the last reset or step, one after the other; the
    // boards' threads write them in place (the RGB pictures are kept here by
    // the boards themselves), so the caller copies nothing.
    const std::uint8_t* Observations() const { return observations_.data(); }

    // Resets every environment (environment i from seed + i when seeded).
    // The rewards, ends of out stay 0. Throws while a step is in flight.
    void Reset(std::optional<std::uint64_t> seed, const Batch& out);
    // Starts a step of every environment with its action (count of them) on
    // the other threads; the results reach out by the end of Wait. Throws
    // while a step is in flight.
    void Send(const std::vector<int>& actions, const Batch& out);
    // Steps the calling thread's boards and any others not yet taken, then
    // waits for the rest; rethrows the first failure of an environment.
    void Wait();
    bool Pending() const { return pending_; }

  private:
    enum class Job { Make, Step, Reset };
    // The boards begin .. end - 1 of one thread; next is the first of them
    // not yet taken in this job. A line of its own, as the owner counts it up
    // at every board.
    struct alignas(64) Block {
        std::atomic<int> next{0};
        int begin = 0, end = 0;
    };

    // Throws while a step is in flight: its threads still read the job's
    // fields and write its batch.
    void RefuseWhilePending() const;
    void Start(Job job, const Batch& out);
    void Work(int thread);
    // Takes boards of the job, the thread's own block first, until none is
    // left anywhere.
    void TakeBoards(int thread);
    void RunOne(int index);
    void Stop();

    Options options_;
    std::optional<std::uint64_t> seed_;
    int threads_ = 1;
    std::vector<std::unique_ptr<Environment>> environments_;
    std::vector<std::uint8_t> observations_;
    std::vector<std::uint8_t> needsReset_;  // per environment, written by its thread only
    std::vector<int> actions_;
    std::optional<std::uint64_t> resetSeed_;
    Batch out_;
    Job job_ = Job::Step;
    bool pending_ = false;

    std::unique_ptr<Block[]> blocks_;                       // one per thread, the caller's first
    alignas(64) std::atomic<std::uint32_t> generation_{0};  // counts the jobs started
    std::atomic<bool> stopping_{false};
    alignas(64) std::atomic<int> unfinished_{0};  // boards of the job not yet done
    std::mutex failureMutex_;
    std::exception_ptr failure_;  // the job's first failure
    std::vector<std::thread> workers_;
};

// The processors this process may run on.
int UsableProcessors();

}  // namespace velbor_python

#endif
