// Many environments of one game stepped together on a pool of threads. Each
// environment is only ever stepped by one thread at a time and depends on
// nothing but its own seed and actions, so the results do not depend on the
// number of threads. An environment whose episode has ended is reset by its
// next step, which ignores its action and returns the first observation with
// no reward ("next-step" reset, as Gymnasium's vector environments do).
#ifndef VELBOR_API_PYTHON_VECTOR_ENVIRONMENT_H
#define VELBOR_API_PYTHON_VECTOR_ENVIRONMENT_H

#include <atomic>
#include <condition_variable>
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
// for jobs. A job's boards are taken one at a time by whichever thread is
// free; a thread that finds no job spins a short while before it sleeps, as
// the next step usually follows at once.
class VectorEnvironment {
  public:
    // threads 0: as many as the process may use, at most count.
    VectorEnvironment(int count, const Options& options, std::optional<std::uint64_t> seed,
                      int threads);
    ~VectorEnvironment();
    VectorEnvironment(const VectorEnvironment&) = delete;
    VectorEnvironment& operator=(const VectorEnvironment&) = delete;

    int Count() const { return static_cast<int>(environments_.size()); }
    int Threads() const { return static_cast<int>(workers_.size()) + 1; }
    const Environment& At(int index) const { return *environments_[index]; }
    // The observations of the last reset or step, one after the other; the
    // RGB pictures are kept here by the boards themselves, so nothing is copied.
    const std::uint8_t* Observations() const { return observations_.data(); }

    // Resets every environment (environment i from seed + i when seeded).
    // The rewards, ends of out stay 0.
    void Reset(std::optional<std::uint64_t> seed, const Batch& out);
    // Starts a step of every environment with its action (count of them) on
    // the other threads; the results reach out by the end of Wait.
    void Send(const std::vector<int>& actions, const Batch& out);
    // Steps the boards no other thread has taken yet, then waits for the
    // rest; rethrows the first failure of an environment.
    void Wait();
    bool Pending() const { return pending_; }

  private:
    enum class Job { Step, Reset };
    void Start(Job job, const Batch& out);
    void Work();
    // Takes boards of the job until none is left.
    void TakeBoards();
    void RunOne(int index);

    std::vector<std::unique_ptr<Environment>> environments_;
    std::vector<std::uint8_t> observations_;
    std::vector<std::uint8_t> needsReset_;  // per environment, written by its thread only
    std::vector<int> actions_;
    std::optional<std::uint64_t> resetSeed_;
    Batch out_;
    Job job_ = Job::Step;
    bool pending_ = false;

    std::mutex mutex_;  // guards sleeping_, stopping_ and failure_
    std::condition_variable wake_, done_;
    std::atomic<std::uint64_t> generation_{0};  // counts the jobs started
    std::atomic<int> nextIndex_{1 << 30};       // the next environment a thread takes
    std::atomic<int> unfinished_{0};            // environments of the job not yet done
    int sleeping_ = 0;                          // threads waiting on wake_
    bool waiting_ = false;                      // the caller waits on done_
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> workers_;
};

// The processors this process may run on.
int UsableProcessors();

}  // namespace velbor_python

#endif
