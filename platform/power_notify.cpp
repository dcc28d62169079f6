// The power message queues and the delivery of power notifications into them.
#include "platform/power_notify.h"

#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

// A PowerQueue is a pointer to this object. The hub's lock guards the messages, and ready stays
// set exactly while messages is not empty.
struct PowerQueueObject {
  uint32_t maxMessages;
  uint32_t maxBytes;
  EventHandle ready;
  std::deque<std::vector<uint8_t>> messages;
};

namespace {

// One lock covers the queues and the requests. A request pairs a queue with the type bits it
// wants, and it must not outlive its queue because Deliver follows that pointer.
struct Hub {
  std::mutex lock;
  std::vector<PowerQueue> queues;
  std::map<PowerNotifications, std::pair<PowerQueue, uint32_t>> requests;
  // Starts at 1 because 0 tells callers that there is no request.
  PowerNotifications next = 1;
  bool fail = false;
};

Hub& State() {
  // Allocated and not deleted, so a back end's thread can still deliver while the process's static
  // objects are being destroyed.
  static Hub* hub = new Hub;
  return *hub;
}

// Compares addresses without following q, so a null or already closed queue can be tested.
bool Known(const Hub& h, PowerQueue q) {
  for (PowerQueue k : h.queues)
    if (k == q) return true;
  return false;
}

void Put32(std::vector<uint8_t>& m, size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) m[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

void Deliver(uint32_t type, const std::vector<uint8_t>& message) {
  Hub& h = State();
  std::lock_guard<std::mutex> guard(h.lock);
  for (const auto& [id, request] : h.requests) {
    PowerQueue q = request.first;
    // Types are single bits: kinds 9 accepts both type 1 and type 8. A message too long for the
    // queue is skipped whole, not cut. A queue with two matching requests gets the message twice.
    if (!(request.second & type) || message.size() > q->maxBytes) continue;
    // A maxMessages of 10 gives 10; 0 or 1000 gives kPowerQueueLimit.
    const uint32_t limit = q->maxMessages && q->maxMessages < kPowerQueueLimit ? q->maxMessages : kPowerQueueLimit;
    if (q->messages.size() >= limit) continue;
    q->messages.push_back(message);
    SetEvent(q->ready);
  }
}

}  // namespace

PowerQueue CreatePowerMessageQueue(uint32_t maxMessages, uint32_t maxMessageBytes) {
  Hub& h = State();
  std::lock_guard<std::mutex> guard(h.lock);
  if (h.fail || maxMessageBytes == 0) return nullptr;
  EventHandle ready = CreateEvent(true, false, nullptr);
  if (!ready) return nullptr;
  PowerQueue q = new PowerQueueObject{maxMessages, maxMessageBytes, ready, {}};
  h.queues.push_back(q);
  return q;
}

EventHandle PowerMessageQueueEvent(PowerQueue queue) {
  Hub& h = State();
  std::lock_guard<std::mutex> guard(h.lock);
  return Known(h, queue) ? queue->ready : nullptr;
}

bool ReadPowerMessage(PowerQueue queue, void* buffer, uint32_t size, uint32_t* bytesRead) {
  Hub& h = State();
  std::lock_guard<std::mutex> guard(h.lock);
  if (!Known(h, queue) || !buffer || queue->messages.empty()) return false;
  const std::vector<uint8_t>& m = queue->messages.front();
  // The message stays queued and bytesRead is left untouched, so the caller can try again with a
  // larger buffer.
  if (m.size() > size) return false;
  std::memcpy(buffer, m.data(), m.size());
  if (bytesRead) *bytesRead = static_cast<uint32_t>(m.size());
  // Ends the life of m, so the bytes and the size must be copied out before this.
  queue->messages.pop_front();
  if (queue->messages.empty()) ResetEvent(queue->ready);
  return true;
}

bool ClosePowerMessageQueue(PowerQueue queue) {
  Hub& h = State();
  std::lock_guard<std::mutex> guard(h.lock);
  if (!Known(h, queue)) return false;
  // Requests for this queue go first; one left behind would make Deliver use a deleted object.
  for (auto it = h.requests.begin(); it != h.requests.end();)
    it = it->second.first == queue ? h.requests.erase(it) : std::next(it);
  std::erase(h.queues, queue);
  CloseEvent(queue->ready);
  delete queue;
  return true;
}

PowerNotifications RequestPowerNotifications(PowerQueue queue, uint32_t kinds) {
  Hub& h = State();
  std::lock_guard<std::mutex> guard(h.lock);
  if (!Known(h, queue)) return 0;
  const PowerNotifications id = h.next++;
  h.requests[id] = {queue, kinds};
  return id;
}

bool StopPowerNotifications(PowerNotifications notifications) {
  Hub& h = State();
  std::lock_guard<std::mutex> guard(h.lock);
  return h.requests.erase(notifications) != 0;
}

void PowerTransition(uint32_t flags, const char16_t* stateName) {
  std::u16string name = stateName ? stateName : u"";
  // (44 - 12) / 2 - 1 = 15 characters; with the end they take 32 bytes, which fills the message to
  // exactly 44.
  const size_t room = (kPowerMessageMax - 12) / 2 - 1;  // characters besides the end
  if (name.size() > room) name.resize(room);
  const uint32_t bytes = static_cast<uint32_t>((name.size() + 1) * 2);
  // The zero fill also supplies the name's end. For the name "on", bytes is 6 and the message has
  // 18 bytes.
  std::vector<uint8_t> m(12 + bytes, 0);
  Put32(m, kPowerMessageTypeOffset, PBT_TRANSITION);
  Put32(m, kPowerMessageFlagsOffset, flags);
  Put32(m, kPowerMessageLengthOffset, bytes);
  for (size_t i = 0; i < name.size(); ++i) {
    m[12 + 2 * i] = static_cast<uint8_t>(name[i]);
    m[13 + 2 * i] = static_cast<uint8_t>(name[i] >> 8);
  }
  Deliver(PBT_TRANSITION, m);
}

void PowerStatusChanged(const SystemPowerStatus& status) {
  // Five uint32 fields and five single bytes: 20 + 5 = 25, so the last index in the message is 36.
  constexpr uint32_t kInfoBytes = 25;
  std::vector<uint8_t> m(12 + kInfoBytes, 0);
  Put32(m, kPowerMessageTypeOffset, PBT_POWERINFOCHANGE);
  Put32(m, kPowerMessageLengthOffset, kInfoBytes);
  // Marks the five fields at 12, 16, 20, 24 and 28 as not known; the first is then overwritten
  // with the level count, so the order matters.
  for (size_t offset = 12; offset < 32; offset += 4) Put32(m, offset, 0xFFFFFFFFu);
  Put32(m, 12, 1);  // one battery level reported
  m[kPowerInfoLineStatusOffset] = status.acLineStatus;
  m[kPowerInfoBatteryFlagOffset] = status.batteryFlag;
  m[kPowerInfoPercentOffset] = status.batteryLifePercent;
  m[35] = BATTERY_FLAG_UNKNOWN;
  m[36] = BATTERY_PERCENTAGE_UNKNOWN;
  Deliver(PBT_POWERINFOCHANGE, m);
}

void PowerQueuesFailForTest(bool fail) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().fail = fail;
}

void PowerNotifyReset() {
  Hub& h = State();
  std::lock_guard<std::mutex> guard(h.lock);
  // The next id is not set back, so an id from before the reset does not match a later request.
  h.requests.clear();
  for (PowerQueue q : h.queues) {
    CloseEvent(q->ready);
    delete q;
  }
  h.queues.clear();
  h.fail = false;
}

}  // namespace plat
