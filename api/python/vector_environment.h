// Many environments of one game stepped together on a pool of threads. Each
// environment is only ever stepped by one thread at a time and depends on
// nothing but its own seed and actions, so the results do not depend on the
// number of threads. An environment whose episode has ended is reset by its
// next step, which ignores its action and returns the first observation with
// no reward ("next-step" reset, as Gymnasium's vector environments do).
//
// Besides stepping all boards together (Send, Wait) the boards can run
// asynchronously: SendTo starts a step of some boards, which the threads take
// in the order sent, and Receive returns the first boards that finished,
// whichever they are; no step waits for the slowest board of the others.
#ifndef VELBOR_API_PYTHON_VECTOR_ENVIRONMENT_H
#define VELBOR_API_PYTHON_VECTOR_ENVIRONMENT_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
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

// Where the results of Receive go: BatchSize() of each, in the order the
// boards finished, ids saying which boards they are.
struct AsyncBatch {
    std::int64_t* ids = nullptr;
    Batch results;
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
    // batch is the number of boards each Receive returns (0: count).
    VectorEnvironment(int count, const Options& options, std::optional<std::uint64_t> seed,
                      int threads, int batch = 0);
    // Waits for a step sent and not received first.
    ~VectorEnvironment();
    VectorEnvironment(const VectorEnvironment&) = delete;
    VectorEnvironment& operator=(const VectorEnvironment&) = delete;

    int Count() const { return static_cast<int>(environments_.size()); }
    int Threads() const { return threads_; }
    int BatchSize() const { return batch_; }
    const Environment& At(int index) const { return *environments_[index]; }
    // The observations of the last reset or step, one after the other; the
    // boards' threads write them in place (the RGB pictures are kept here by
    // the boards themselves), so the caller copies nothing.
    const std::uint8_t* Observations() const { return observations_.data(); }

    // Resets every environment (environment i from seed + i when seeded).
    // The rewards, ends of out stay 0.
    void Reset(std::optional<std::uint64_t> seed, const Batch& out);
    // Starts a step of every environment with its action (count of them) on
    // the other threads; the results reach out by the end of Wait.
    void Send(const std::vector<int>& actions, const Batch& out);
    // Steps the calling thread's boards and any others not yet taken, then
    // waits for the rest; rethrows the first failure of an environment.
    void Wait();
    bool Pending() const { return pending_; }

    // Starts a step of the boards ids (actions[k] for board ids[k]), none of
    // which may be in flight (sent and not received). The first SendTo
    // switches the threads to asynchronous work, until the next Reset.
    void SendTo(const std::vector<int>& ids, const std::vector<int>& actions);
    // Waits until BatchSize() of the boards in flight have finished their
    // step and writes the first that did to out, in the order they finished;
    // the calling thread steps boards not yet taken while it waits. Returns
    // their observations, one after the other, which the threads that stepped
    // the boards copied there; later steps overwrite them once another
    // Receive returned. Rethrows the first failure of a board.
    const std::uint8_t* Receive(const AsyncBatch& out);
    // The boards sent and not yet received.
    int InFlight() const { return inFlightCount_; }

  private:
    enum class Job { Make, Step, Reset, Serve };
    // The boards begin .. end - 1 of one thread; next is the first of them
    // not yet taken in this job. A line of its own, as the owner counts it up
    // at every board.
    struct alignas(64) Block {
        std::atomic<int> next{0};
        int begin = 0, end = 0;
    };

    void Start(Job job, const Batch& out);
    void Work(int thread);
    // Takes boards of the job, the thread's own block first, until none is
    // left anywhere.
    void TakeBoards(int thread);
    void RunOne(int index);
    // RunOne, its failure kept for the caller.
    void RunKeepingFailure(int index);
    void Stop();
    void StartServing();
    // Puts a board just stepped asynchronously among the finished ones: its
    // observation goes to the next place of the ring, in the order boards
    // finish; Receive takes them from there a batch at a time.
    void Finish(int index);
    // The threads' loop of asynchronous work: steps the boards sent, in order,
    // until serving_ is cleared and none is left.
    void Serve();
    // Ends the asynchronous work: the boards in flight finish their step and
    // their results are dropped.
    void StopServing();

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

    // Asynchronous work. The results of each board's last step (slot per
    // board, written by the thread that stepped it); the queues and serving_
    // are guarded by queueMutex_, inFlight_ is the caller's own.
    std::vector<double> boardRewards_;
    std::unique_ptr<bool[]> boardTerminated_, boardTruncated_;
    std::vector<std::int64_t> boardFrames_, boardScores_;
    std::vector<std::int32_t> boardLives_;
    std::vector<std::uint8_t> inFlight_;
    int inFlightCount_ = 0;
    bool serving_ = false;
    std::uint32_t session_ = 0;  // counts the times asynchronous work began
    std::mutex queueMutex_;
    std::condition_variable sent_;
    std::deque<int> toStep_;
    // The ring of finished boards' observations and ids, batch_ places a
    // batch; places assigned_ - 1 and earlier are taken, those before
    // finished_ ready, those before received_ returned. Long enough that
    // the boards in flight do not reach the batch last returned.
    int batch_ = 1;
    std::size_t ringPlaces_ = 0;
    std::vector<std::uint8_t> ringObservations_;
    std::vector<std::int64_t> ringIds_;
    std::vector<std::uint8_t> ringReady_;
    std::uint64_t assigned_ = 0, finished_ = 0, received_ = 0;
    std::condition_variable batchReady_;
};

// The processors this process may run on.
int UsableProcessors();

}  // namespace velbor_python

#endif
