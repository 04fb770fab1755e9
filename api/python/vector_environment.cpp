#include "api/python/vector_environment.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

namespace velbor_python {

int UsableProcessors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

namespace {

// How long a thread looks for the next job, or for the last boards of this
// one, before it sleeps: longer than the caller's usual time between steps,
// so that the threads of a running loop are not put to sleep and woken every
// step.
constexpr std::chrono::microseconds SpinTime{200};

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Rounds of the spin that only pause: 34 microseconds on the development
// machine.
constexpr int PauseRounds = 1000;

// Spins until done(value), for at most SpinTime, then sleeps until told of
// each change; returns the value found done. After the first rounds the spin
// gives up the processor at each look: on a busy machine a thread of this
// job may be waiting for it, and the step waits for that thread.
template <class T, class Done>
T Await(const std::atomic<T>& value, Done done) {
    const auto until = std::chrono::steady_clock::now() + SpinTime;
    for (int round = 1;; ++round) {
        const T now = value.load(std::memory_order_acquire);
        if (done(now)) return now;
        if (round < PauseRounds)
            Pause();
        else
            sched_yield();
        if (round % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
    }
    for (;;) {
        const T now = value.load(std::memory_order_acquire);
        if (done(now)) return now;
        value.wait(now, std::memory_order_acquire);
    }
}

}  // namespace

VectorEnvironment::VectorEnvironment(int count, const Options& options,
                                     std::optional<std::uint64_t> seed, int threads)
    : options_(options), seed_(seed) {
    if (count < 1) throw std::invalid_argument("a vector environment needs 1 or more boards");
    if (threads < 0) throw std::invalid_argument("threads must be 1 or more");
    threads_ = std::min(threads == 0 ? UsableProcessors() : threads, count);
    environments_.resize(static_cast<std::size_t>(count));
    needsReset_.assign(static_cast<std::size_t>(count), 0);
    blocks_ = std::make_unique<Block[]>(static_cast<std::size_t>(threads_));
    for (int t = 0; t < threads_; ++t) {
        blocks_[t].begin = static_cast<int>(static_cast<std::int64_t>(count) * t / threads_);
        blocks_[t].end = static_cast<int>(static_cast<std::int64_t>(count) * (t + 1) / threads_);
    }
    for (int t = 1; t < threads_; ++t) workers_.emplace_back([this, t] { Work(t); });
    // Each board is made by the thread that steps it, so that its memory is
    // first touched there.
    try {
        Start(Job::Make, {});
        Wait();
    } catch (...) {
        Stop();
        throw;
    }
    const std::size_t size = environments_.front()->ObservationSize();
    observations_.assign(size * environments_.size(), 0);
    if (options_.observation == Observation::Rgb)
        for (std::size_t i = 0; i < environments_.size(); ++i)
            environments_[i]->KeepRgbIn(observations_.data() + i * size);
}

VectorEnvironment::~VectorEnvironment() {
    if (pending_) {
        try {
            Wait();
        } catch (...) {
            // The step's failure has no one left to go to.
        }
    }
    Stop();
}

void VectorEnvironment::Stop() {
    stopping_.store(true, std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_release);
    generation_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
}

void VectorEnvironment::RefuseWhilePending() const {
    if (pending_) throw std::logic_error("a step was sent and not yet received");
}

void VectorEnvironment::Reset(std::optional<std::uint64_t> seed, const Batch& out) {
    RefuseWhilePending();
    resetSeed_ = seed;
    Start(Job::Reset, out);
    Wait();
}

void VectorEnvironment::Send(const std::vector<int>& actions, const Batch& out) {
    if (actions.size() != environments_.size())
        throw std::invalid_argument(
            "one action per board: " + std::to_string(environments_.size()) + ", not " +
            std::to_string(actions.size()));
    for (const int action : actions)
        if (action < 0 || action >= ActionCount)
            throw std::invalid_argument("an action is 0 to 4, not " + std::to_string(action));
    RefuseWhilePending();
    actions_ = actions;
    Start(Job::Step, out);
}

void VectorEnvironment::Start(Job job, const Batch& out) {
    job_ = job;
    out_ = out;
    pending_ = true;
    unfinished_.store(Count(), std::memory_order_relaxed);
    // A thread still looking through the last job's blocks may take a board
    // of this one as soon as its block's cursor is back: each release makes
    // the job's fields visible to it first.
    for (int t = 0; t < threads_; ++t)
        blocks_[t].next.store(blocks_[t].begin, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_release);
    generation_.notify_all();
}

void VectorEnvironment::Wait() {
    if (!pending_) throw std::logic_error("no step was sent");
    TakeBoards(0);
    Await(unfinished_, [](int left) { return left == 0; });
    pending_ = false;
    std::lock_guard lock(failureMutex_);
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void VectorEnvironment::TakeBoards(int thread) {
    int done = 0;
    for (int k = 0; k < threads_; ++k) {
        Block& block = blocks_[(thread + k) % threads_];
        for (int index; (index = block.next.fetch_add(1, std::memory_order_acq_rel)) < block.end;
             ++done) {
            try {
                RunOne(index);
            } catch (...) {
                std::lock_guard lock(failureMutex_);
                if (!failure_) failure_ = std::current_exception();
            }
        }
    }
    // One count for all the boards this thread did; the last one done tells
    // the caller.
    if (done > 0 && unfinished_.fetch_sub(done, std::memory_order_acq_rel) == done)
        unfinished_.notify_all();
}

void VectorEnvironment::Work(int thread) {
    std::uint32_t seen = 0;
    for (;;) {
        seen = Await(generation_, [seen](std::uint32_t now) { return now != seen; });
        if (stopping_.load(std::memory_order_relaxed)) return;
        TakeBoards(thread);
    }
}

// One environment's part of the job, written to its slot of the batch.
void VectorEnvironment::RunOne(int index) {
    const auto slot = static_cast<std::size_t>(index);
    if (job_ == Job::Make) {
        environments_[slot] = std::make_unique<Environment>(
            options_, seed_ ? std::optional<std::uint64_t>(*seed_ + slot) : std::nullopt);
        return;
    }
    Environment& environment = *environments_[slot];
    Outcome outcome;
    if (job_ == Job::Reset || needsReset_[slot]) {
        environment.Reset(job_ == Job::Reset && resetSeed_
                              ? std::optional<std::uint64_t>(*resetSeed_ + slot)
                              : std::nullopt);
        needsReset_[slot] = 0;
    } else {
        outcome = environment.Step(actions_[slot]);
        needsReset_[slot] = outcome.terminated || outcome.truncated;
    }
    environment.CopyObservation(observations_.data() + slot * environment.ObservationSize());
    out_.rewards[slot] = static_cast<double>(outcome.reward);
    out_.terminated[slot] = outcome.terminated;
    out_.truncated[slot] = outcome.truncated;
    out_.frames[slot] = environment.Frame();
    out_.lives[slot] = environment.Lives();
    out_.scores[slot] = environment.Score();
}

}  // namespace velbor_python
