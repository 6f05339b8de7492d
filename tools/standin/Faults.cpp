/*
 * Holds the faults that the server should act out: at most one rule per path, plus one set of
 * settings for the loadfiles stream. The named setters build a rule and pass it to set; take hands
 * it out and counts it down. All access to the rules and stream settings happens under one mutex,
 * so they can be changed while requests are being served.
 */
#include "StandinServer.h"

namespace standin {

namespace {
// A positive count is the number of uses, a negative one never runs out, and 0 makes set remove
// the rule.
FaultRule makeRule(FaultKind kind, int times)
{
    FaultRule rule;
    rule.kind = kind;
    rule.remaining = times;
    return rule;
}
}  // namespace

// Replaces an earlier rule for the path together with its remaining count; the two do not add up.
void Faults::set(const std::string& path, const FaultRule& rule)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (rule.kind == FaultKind::None || rule.remaining == 0)
        rules_.erase(path);
    else
        rules_[path] = rule;
}

void Faults::refuse(const std::string& path, int times) { set(path, makeRule(FaultKind::Refuse, times)); }

// Like the other named setters it leaves locking to set, since locking this mutex twice in one
// thread is not allowed.
void Faults::statusZero(const std::string& path, const std::string& message, int times)
{
    FaultRule rule = makeRule(FaultKind::StatusZero, times);
    rule.message = message;
    set(path, rule);
}

void Faults::nonJson(const std::string& path, int times) { set(path, makeRule(FaultKind::NonJson, times)); }
void Faults::http500(const std::string& path, int times) { set(path, makeRule(FaultKind::Http500, times)); }
void Faults::closeConnection(const std::string& path, int times) { set(path, makeRule(FaultKind::Close, times)); }

void Faults::slow(const std::string& path, int delayMs, int times)
{
    FaultRule rule = makeRule(FaultKind::Slow, times);
    rule.delayMs = delayMs;
    set(path, rule);
}

void Faults::replaceReply(const std::string& path, const std::string& body, int httpStatus, int times)
{
    FaultRule rule = makeRule(FaultKind::Replace, times);
    rule.body = body;
    rule.httpStatus = httpStatus;
    set(path, rule);
}

void Faults::loseReply(const std::string& path, int times) { set(path, makeRule(FaultKind::LoseReply, times)); }
void Faults::landLate(const std::string& path, int times) { set(path, makeRule(FaultKind::LandLate, times)); }

void Faults::clear(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    rules_.erase(path);
}

// Also resets the stream settings, which clear leaves alone.
void Faults::clearAll()
{
    std::lock_guard<std::mutex> lock(mutex_);
    rules_.clear();
    stream_ = StreamFaults();
}

void Faults::loadfilesCutAfter(int files)
{
    std::lock_guard<std::mutex> lock(mutex_);
    stream_.cutAfter = files;
}

void Faults::loadfilesOneByteWrites(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    stream_.oneByteWrites = on;
}

void Faults::loadfilesBytesPerSecond(int bps)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Negative rates are stored as 0.
    stream_.bytesPerSecond = bps < 0 ? 0 : bps;
}

void Faults::loadfilesAnnounce(int total)
{
    std::lock_guard<std::mutex> lock(mutex_);
    stream_.announce = total;
}

void Faults::loadfilesHeaderWithoutFile(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    stream_.headerWithoutFile = on;
}

std::optional<FaultRule> Faults::take(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = rules_.find(path);
    if (it == rules_.end()) return std::nullopt;
    // Copied before the countdown, because erasing destroys the stored rule. With a count of 2,
    // two calls return the rule, the second one removes it, and the third returns nothing.
    FaultRule rule = it->second;
    if (it->second.remaining > 0 && --it->second.remaining == 0) rules_.erase(it);
    return rule;
}

// Returns a copy, so a running stream keeps the settings it read even if they change meanwhile.
Faults::StreamFaults Faults::stream() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return stream_;
}

}  // namespace standin
