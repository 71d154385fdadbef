/*
 * Keeps match records on a Redis server that several nodes share: each record under an "m:" key
 * with a time to live, all ids in the sorted set "ids", and an "eq:" set for each string entry.
 * Every command goes through Run, which connects on demand and turns an outage into
 * MatchStoreUnavailable, while Lost sets the back-off. The node remembers its own records in
 * _local and _byOwner; Heartbeat must be called regularly to renew them, send queued removals and
 * sweep out expired ids.
 */
#include "services/lobby/RedisMatchStore.h"

#include <hiredis/hiredis.h>
#include <sys/random.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "services/ServiceLog.h"
#include "services/lobby/MatchFilter.h"

namespace lurk {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* REDIS_LOG = "lobby";
constexpr size_t FIRST_LIST_BATCH = 16;  // doubled up to LIST_BATCH while a list goes on
constexpr size_t LIST_BATCH = 512;
constexpr size_t SWEEP_BATCH = 128;  // ids looked at by one heartbeat
constexpr double FIRST_BACKOFF_SECONDS = 0.1;

// INCR the counter, store the record with its time to live, index it (ARGV[4...] are the
// eq: sets, which live as long as a node renews one of their records): one round trip.
constexpr const char* ADD_SCRIPT =
    "local id = redis.call('incr', KEYS[1]) "
    "redis.call('set', ARGV[1] .. id, ARGV[2], 'PX', ARGV[3]) "
    "redis.call('zadd', KEYS[2], id, id) "
    "for i = 4, #ARGV do redis.call('sadd', ARGV[i], id) redis.call('pexpire', ARGV[i], ARGV[3]) end "
    "return id";
// The same from the members of an eq: set, in id order.
constexpr const char* INDEX_PAGE_SCRIPT =
    "local after = tonumber(ARGV[1]) "
    "local picked = {} "
    "for _, id in ipairs(redis.call('smembers', KEYS[1])) do "
    "  local n = tonumber(id) if n > after then picked[#picked + 1] = n end end "
    "table.sort(picked) "
    "local out = {} "
    "for i = 1, math.min(#picked, tonumber(ARGV[2])) do "
    "  out[2 * i - 1] = picked[i] out[2 * i] = redis.call('get', ARGV[3] .. picked[i]) end "
    "return out";
// The next ids after ARGV[1] with their records (false where a record has expired).
constexpr const char* PAGE_SCRIPT =
    "local ids = redis.call('zrangebyscore', KEYS[1], ARGV[1], '+inf', 'LIMIT', 0, ARGV[2]) "
    "local out = {} "
    "for i, id in ipairs(ids) do out[2 * i - 1] = id out[2 * i] = redis.call('get', ARGV[3] .. id) end "
    "return out";
// As PAGE_SCRIPT, with 1 or false for whether each record is still there.
constexpr const char* SWEEP_SCRIPT =
    "local ids = redis.call('zrangebyscore', KEYS[1], ARGV[1], '+inf', 'LIMIT', 0, ARGV[2]) "
    "local out = {} "
    "for i, id in ipairs(ids) do out[2 * i - 1] = id out[2 * i] = redis.call('exists', ARGV[3] .. id) == 1 end "
    "return out";
// Renews the time to live (ARGV[1] ms) of every key in KEYS; 1 or 0 for each, as PEXPIRE.
constexpr const char* RENEW_SCRIPT =
    "local out = {} "
    "for i, key in ipairs(KEYS) do out[i] = redis.call('pexpire', key, ARGV[1]) end "
    "return out";
// A server that came back without its data must not hand out ids this node still knows.
constexpr const char* RAISE_SCRIPT =
    "local c = tonumber(redis.call('get', KEYS[1]) or '0') "
    "if c < tonumber(ARGV[1]) then redis.call('set', KEYS[1], ARGV[1]) end "
    "return 0";

// Splits seconds into whole seconds and microseconds: 1.5 becomes 1 and 500000.
timeval ToTimeval(double seconds) {
  timeval value{};
  value.tv_sec = static_cast<time_t>(seconds);
  value.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(value.tv_sec)) * 1e6);
  return value;
}

// Succeeds only when the number takes up the whole text: "12x", an empty text and a value too
// large for T are all refused. After a failure `out` may still have been changed, as with "12x",
// which leaves 12 in it.
template <typename T>
bool ParseWhole(std::string_view text, T& out) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A record as stored: "node|connection|maxClients|" then length-prefixed label and entries
// ("5:label", then per entry its type digit, "3:key", "4:text"). Binary safe, checked on read.
void AppendField(std::string& out, std::string_view text) {
  out += std::to_string(text.size());
  out += ':';
  out += text;
}

// Node 7, connection 3, 4 clients, label "duel" and one entry map=ice give "7|3|4|4:duel1|", the
// type digit, then "3:map3:ice". The id is not in the text because the key carries it, and neither
// is the creation time, which stays in the creating node's _local. DecodeStoredRecord must read
// the fields in this same order.
std::string EncodeStoredRecord(uint64_t node, const MatchRecord& record) {
  std::string out = std::to_string(node) + "|" + std::to_string(record.owner) + "|" +
                    std::to_string(record.maxClients) + "|";
  AppendField(out, record.label);
  out += std::to_string(record.data.size()) + "|";
  for (const LobbyEntry& entry : record.data) {
    out += static_cast<char>('0' + static_cast<int>(entry.type));
    AppendField(out, entry.key);
    AppendField(out, entry.value);
  }
  return out;
}

// Reads the stored text from front to back. _at never passes the end of the text, which the
// subtraction in Field depends on.
class StoredRecordReader {
 public:
  explicit StoredRecordReader(std::string_view text) : _text(text) {}

  template <typename T>
  bool Number(char end, T& out) {
    size_t stop = _text.find(end, _at);
    if (stop == std::string_view::npos || !ParseWhole(_text.substr(_at, stop - _at), out)) return false;
    _at = stop + 1;
    return true;
  }
  bool Field(std::string& out) {
    size_t length = 0;
    // Compared with the bytes that remain, not by adding to _at, so a huge length cannot wrap
    // around and pass.
    if (!Number(':', length) || length > _text.size() - _at) return false;
    out.assign(_text.substr(_at, length));
    _at += length;
    return true;
  }
  bool Char(char& out) {
    if (_at >= _text.size()) return false;
    out = _text[_at++];
    return true;
  }
  bool AtEnd() const { return _at == _text.size(); }

 private:
  std::string_view _text;
  size_t _at = 0;
};

bool DecodeStoredRecord(std::string_view text, uint64_t& node, MatchRecord& record) {
  StoredRecordReader reader(text);
  size_t entries = 0;
  // Each entry takes more than one byte, so a count above the text's size is surely wrong;
  // refusing it here keeps a damaged record from causing a huge allocation in the resize below.
  if (!reader.Number('|', node) || !reader.Number('|', record.owner) || !reader.Number('|', record.maxClients) ||
      !reader.Field(record.label) || !reader.Number('|', entries) || entries > text.size()) {
    return false;
  }
  record.data.resize(entries);
  for (LobbyEntry& entry : record.data) {
    char type = 0;
    if (!reader.Char(type) || type < '0' || type > '2' || !reader.Field(entry.key) || !reader.Field(entry.value)) {
      return false;
    }
    entry.type = static_cast<LobbyValueType>(type - '0');
  }
  // Bytes left over after the last entry make the record invalid too.
  return reader.AtEnd();
}

// Ids arrive as strings from the sorted set and as integers from INCR and the index script, so
// both kinds are taken. Everything else, unreadable text included, becomes 0, which is no valid id
// because the counter starts at 1.
int64_t ReplyInteger(const redisReply* reply) {
  if (reply->type == REDIS_REPLY_INTEGER) return reply->integer;
  int64_t value = 0;
  if (reply->type == REDIS_REPLY_STRING) ParseWhole(std::string_view(reply->str, reply->len), value);
  return value;
}

}  // namespace

bool ParseRedisAddress(const std::string& text, RedisAddress& address, std::string& error) {
  const std::string scheme = "redis://";
  error = "\"" + text + "\" is not redis://HOST:PORT[/DB]";
  if (text.compare(0, scheme.size(), scheme) != 0) return false;
  std::string_view rest = std::string_view(text).substr(scheme.size());
  size_t slash = rest.find('/');
  std::string_view hostPort = rest.substr(0, slash);
  // The last colon splits off the port, so a host that itself contains colons stays whole.
  size_t colon = hostPort.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  int port = 0;
  if (!ParseWhole(hostPort.substr(colon + 1), port) || port < 1 || port > 65535) return false;
  int database = 0;
  // A slash with nothing after it is refused, since ParseWhole does not accept an empty text.
  if (slash != std::string_view::npos &&
      (!ParseWhole(rest.substr(slash + 1), database) || database < 0 || database > 1000)) {
    return false;
  }
  address.host = std::string(hostPort.substr(0, colon));
  address.port = static_cast<uint16_t>(port);
  address.database = database;
  error.clear();
  return true;
}

RedisMatchStore::RedisMatchStore(RedisStoreOptions options) : _options(std::move(options)) {
  // The node number tells this process's records from those of other nodes, and from those of an
  // earlier run whose connection ids started at 1 as well. Zero means not yet chosen; the clock
  // fallback sets the lowest bit so that it ends the loop.
  while (_node == 0) {
    if (::getrandom(&_node, sizeof _node, 0) != static_cast<ssize_t>(sizeof _node)) {
      _node = static_cast<uint64_t>(Clock::now().time_since_epoch().count()) | 1;
    }
  }
  _lastRenewal = Clock::now();
  // A failure here does not throw: Lost has set the back-off, and a later Run or Heartbeat tries
  // again.
  Connect();
}

RedisMatchStore::~RedisMatchStore() {
  if (_context) redisFree(_context);
}

// The scripts build the same key from the "m:" prefix they are passed and the id, so the two must
// stay alike.
std::string RedisMatchStore::Key(int64_t id) const { return _options.prefix + "m:" + std::to_string(id); }

// Opens a connection, selects the database and raises the id counter to at least the highest id
// seen here. On success the back-off is reset; on failure the context is freed, the next attempt
// is put off by Lost, and false is returned without throwing.
bool RedisMatchStore::Connect() const {
  Clock::time_point now = Clock::now();
  redisContext* context = redisConnectWithTimeout(_options.address.host.c_str(), _options.address.port,
                                                  ToTimeval(_options.timeoutSeconds));
  std::string why = !context ? "out of memory" : context->err ? context->errstr : "";
  if (why.empty() && redisSetTimeout(context, ToTimeval(_options.timeoutSeconds)) != REDIS_OK) why = "no time-out";
  // Set before the commands below, because Run would call Connect again if it found no context.
  _context = context;
  try {
    // The database has to be selected first, or the id counter would be raised in the wrong one.
    if (why.empty() && _options.address.database != 0) {
      Run({{"SELECT", std::to_string(_options.address.database)}});
    }
    if (why.empty()) Run({{"EVAL", RAISE_SCRIPT, "1", _options.prefix + "next_id", std::to_string(_highestId)}});
  } catch (const MatchStoreUnavailable& failure) {
    if (why.empty()) why = failure.what();
  }
  if (!why.empty()) {
    // If the connection broke during Run, Lost has already freed the context; if a command was
    // refused it is still open and is freed here.
    if (_context) redisFree(_context);
    _context = nullptr;
    Lost(why);
    return false;
  }
  // A pending outage is reported as over even when this is the first connection ever made. The
  // plain start-up line appears only if the first attempt succeeds.
  if (_outageLogged) {
    double seconds = std::chrono::duration<double>(now - _outageSince).count();
    ServiceLog(REDIS_LOG, "store reachable again after " + std::to_string(static_cast<int>(std::lround(seconds))) + " s");
  } else if (!_everConnected) {
    ServiceLog(REDIS_LOG, "store: redis at " + _options.address.host + ":" + std::to_string(_options.address.port) +
                              " database " + std::to_string(_options.address.database));
  }
  _everConnected = true;
  _outageLogged = false;
  _backoffSeconds = 0;
  return true;
}

// Drops the connection and sets the earliest time for the next attempt. The outage is logged once,
// at its start; later failures only lengthen the back-off until Connect succeeds and clears the
// flag.
void RedisMatchStore::Lost(const std::string& why) const {
  if (_context) {
    redisFree(_context);
    _context = nullptr;
  }
  Clock::time_point now = Clock::now();
  if (!_outageLogged) {
    _outageLogged = true;
    _outageSince = now;
    ServiceLog(REDIS_LOG, "store at " + _options.address.host + ":" + std::to_string(_options.address.port) +
                              " unreachable (" + why + "); requests are refused until it is back");
  }
  // Starting from 0 the wait is 0.1 s, then 0.2, 0.4 and so on, doubling up to maxBackoffSeconds.
  _backoffSeconds = std::min(_options.maxBackoffSeconds, std::max(FIRST_BACKOFF_SECONDS, 2 * _backoffSeconds));
  _nextAttempt = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(_backoffSeconds));
}

// Sends all the commands together and then reads one reply for each, in order, so a batch costs
// one round trip. When it returns, there are as many replies as commands and none of them is an
// error reply at the top level. It throws MatchStoreUnavailable both when the connection fails and
// when the server refuses a command; in the second case the connection stays open and the other
// commands of the batch may have taken effect.
std::vector<RedisMatchStore::Reply> RedisMatchStore::Run(const std::vector<std::vector<std::string>>& commands) const {
  if (!_context) {
    // During the back-off this fails at once without touching the network, so requests do not each
    // wait for a connection time-out.
    if (Clock::now() < _nextAttempt || !Connect()) throw MatchStoreUnavailable("the record store is unreachable");
  }
  for (const std::vector<std::string>& command : commands) {
    std::vector<const char*> parts;
    std::vector<size_t> lengths;
    for (const std::string& part : command) {
      parts.push_back(part.data());
      // Lengths go along with the pointers because record text may hold any byte, zero included.
      lengths.push_back(part.size());
    }
    redisAppendCommandArgv(_context, static_cast<int>(parts.size()), parts.data(), lengths.data());
  }
  std::vector<Reply> replies;
  std::string error;
  for (size_t i = 0; i < commands.size(); ++i) {
    void* raw = nullptr;
    if (redisGetReply(_context, &raw) != REDIS_OK || !raw) {
      // Copied before Lost frees the context that holds this text.
      std::string why = _context->errstr[0] ? _context->errstr : "no reply";
      Lost(why);
      throw MatchStoreUnavailable("the record store is unreachable: " + why);
    }
    Reply reply(static_cast<redisReply*>(raw), freeReplyObject);
    // The first error is only remembered here. The remaining replies must still be read, or the
    // next Run would take them for its own.
    if (reply->type == REDIS_REPLY_ERROR && error.empty()) error.assign(reply->str, reply->len);
    replies.push_back(std::move(reply));
  }
  if (!error.empty()) throw MatchStoreUnavailable("the record store refused a command: " + error);
  return replies;
}

// Nothing is noted locally until the server has given an id, so a failed Add leaves this node
// unchanged. If only the reply was lost, the stored record is not in _local, so it is not renewed
// and ends with its time to live.
int64_t RedisMatchStore::Add(MatchRecord record) {
  long long ttlMs = std::llround(_options.recordTtlSeconds * 1000);
  // "2" is the number of keys that follow; after them come the record prefix, the text and the
  // time to live as ARGV[1] to ARGV[3]. The index keys must stay last, since the script treats
  // everything from ARGV[4] on as one.
  std::vector<std::string> command = {"EVAL", ADD_SCRIPT, "2", _options.prefix + "next_id", _options.prefix + "ids",
                                      _options.prefix + "m:", EncodeStoredRecord(_node, record), std::to_string(ttlMs)};
  std::vector<std::string> indexKeys;
  for (const LobbyEntry& entry : record.data) {
    if (entry.type == LobbyValueType::STRING) indexKeys.push_back(_options.prefix + "eq:" + StringIndexKey(entry));
  }
  command.insert(command.end(), indexKeys.begin(), indexKeys.end());
  std::vector<Reply> replies = Run({command});
  int64_t id = ReplyInteger(replies[0].get());
  if (id <= 0) throw MatchStoreUnavailable("the record store gave no id");
  _highestId = std::max(_highestId, id);
  _local[id] = {record.owner, record.created, std::move(indexKeys)};
  _byOwner.Add(record.owner, id);
  return id;
}

std::optional<MatchRecord> RedisMatchStore::Get(int64_t id) const {
  std::vector<Reply> replies = Run({{"GET", Key(id)}});
  const redisReply* reply = replies[0].get();
  // An expired or removed record comes back as nil, not as a string.
  if (reply->type != REDIS_REPLY_STRING) return std::nullopt;
  MatchRecord record;
  uint64_t node = 0;
  if (!DecodeStoredRecord(std::string_view(reply->str, reply->len), node, record)) return std::nullopt;
  record.id = id;
  // Ids created by other nodes count too, so that Connect can raise the counter past them if the
  // server loses its data.
  _highestId = std::max(_highestId, id);
  // Connection ids mean something only within their own node: another node's connection 5 must not
  // pass for this node's connection 5.
  if (node != _node) record.owner = 0;
  return record;
}

// Drops the record from this node's memory without talking to the server, which also ends its
// renewal. The result carries the index keys needed to remove it there; for an id this node did
// not create they are empty.
RedisMatchStore::Removal RedisMatchStore::Forget(int64_t id) {
  Removal removal{id, {}};
  auto it = _local.find(id);
  if (it == _local.end()) return removal;
  _byOwner.Remove(it->second.owner, id);
  removal.indexKeys = std::move(it->second.indexKeys);
  _local.erase(it);
  return removal;
}

std::vector<std::vector<std::string>> RedisMatchStore::RemovalCommands(const std::vector<Removal>& removals) const {
  std::vector<std::string> records = {"DEL"};
  std::vector<std::string> ids = {"ZREM", _options.prefix + "ids"};
  std::vector<std::vector<std::string>> commands;
  for (const Removal& removal : removals) {
    records.push_back(Key(removal.id));
    ids.push_back(std::to_string(removal.id));
    for (const std::string& index : removal.indexKeys) commands.push_back({"SREM", index, std::to_string(removal.id)});
  }
  // DEL goes to the front because Remove reads its count from replies[0]. The list of removals
  // must not be empty, or DEL and ZREM would have no arguments and be refused.
  commands.insert(commands.begin(), {records, ids});
  return commands;
}

bool RedisMatchStore::Remove(int64_t id) {
  // Still this node's (and renewed) when the server cannot be reached, so it can be asked again.
  auto local = _local.find(id);
  // Index keys are known only for this node's records. For another node's record the id stays in
  // its eq: sets until a List through such a set finds the record gone.
  std::vector<Reply> replies =
      Run(RemovalCommands({{id, local == _local.end() ? std::vector<std::string>{} : local->second.indexKeys}}));
  Forget(id);
  return ReplyInteger(replies[0].get()) > 0;
}

// Reads the ids page by page, oldest first, and judges each record here on the node. Each page
// starts after the last id looked at, not at an offset, so records that vanish between two round
// trips do not shift the rest.
std::optional<std::vector<MatchRecord>> RedisMatchStore::List(const std::vector<LobbyFilter>& filters, uint64_t skip,
                                                              size_t count, uint64_t workBudget) const {
  std::vector<MatchRecord> found;
  std::vector<std::string> expired = {"ZREM", _options.prefix + "ids"};
  const LobbyFilter* indexed = IndexedFilter(filters);
  std::string indexKey = indexed ? _options.prefix + "eq:" + StringIndexKey(indexed->entry) : "";
  std::vector<std::string> expiredIndexed = {"SREM", indexKey};
  uint64_t work = 0;
  int64_t after = 0;
  bool overBudget = false;
  bool more = true;
  // With skip 0 and count 50 the first batch is 50, then 100, 200, 400 and 512; with count 5 it
  // starts at 16. Small requests stay cheap, and long searches need fewer round trips.
  size_t batch = std::min<uint64_t>(LIST_BATCH, std::max<uint64_t>(FIRST_LIST_BATCH, skip + count));
  while (more && found.size() < count && !overBudget) {
    // The "(" makes the sorted set's lower bound exclusive. The index script gets the bare number
    // because it compares with > itself.
    std::vector<Reply> replies =
        indexed ? Run({{"EVAL", INDEX_PAGE_SCRIPT, "1", indexKey, std::to_string(after), std::to_string(batch),
                        _options.prefix + "m:"}})
                : Run({{"EVAL", PAGE_SCRIPT, "1", _options.prefix + "ids", "(" + std::to_string(after),
                        std::to_string(batch), _options.prefix + "m:"}});
    const redisReply* page = replies[0].get();
    if (page->type != REDIS_REPLY_ARRAY) break;
    // Each id takes two elements, so a full page has twice the batch; a shorter one is the last.
    // This has to be worked out before the batch is doubled.
    more = page->elements == 2 * batch;
    batch = std::min(LIST_BATCH, 2 * batch);
    for (size_t i = 0; i + 1 < page->elements && found.size() < count; i += 2) {
      after = ReplyInteger(page->element[i]);
      _highestId = std::max(_highestId, after);
      // Expired and unreadable records are charged as well, so a long run of them also ends at the
      // budget.
      if (++work > workBudget) {
        overBudget = true;
        break;
      }
      const redisReply* stored = page->element[i + 1];
      MatchRecord record;
      uint64_t node = 0;
      // The script's false arrives as nil and keeps its place in the pairs. The id is noted for
      // removal from the indexes.
      if (stored->type != REDIS_REPLY_STRING) {
        expired.push_back(std::to_string(after));
        if (indexed) expiredIndexed.push_back(std::to_string(after));
        continue;
      }
      if (!DecodeStoredRecord(std::string_view(stored->str, stored->len), node, record)) continue;
      if (!MatchesFilters(record.data, filters, work)) continue;
      if (skip > 0) {
        --skip;
        continue;
      }
      record.id = after;
      if (node != _node) record.owner = 0;
      found.push_back(std::move(record));
    }
  }
  // More than 2 parts means at least one id follows the command and its key. This runs even when
  // the budget was exceeded, so that the next list need not step over the same dead ids.
  if (expired.size() > 2) Run(indexed ? std::vector<std::vector<std::string>>{expired, expiredIndexed}
                                       : std::vector<std::vector<std::string>>{expired});
  if (overBudget) return std::nullopt;
  return found;
}

std::vector<int64_t> RedisMatchStore::OwnedBy(uint64_t owner) const {
  return _byOwner.Of(owner);
}

// The records leave this node's memory at once and their removal is queued; Heartbeat sends it now
// if the server answers. If not, the queue waits, and the records are no longer renewed meanwhile.
// The count returned is of records forgotten here, whether or not the server has removed them yet.
size_t RedisMatchStore::RemoveOwnedBy(uint64_t owner) {
  std::vector<int64_t> ids = OwnedBy(owner);
  for (int64_t id : ids) _toRemove.push_back(Forget(id));
  Heartbeat(Clock::now());
  return ids.size();
}

size_t RedisMatchStore::RemoveCreatedBefore(Clock::time_point time) {
  // Gathered first because Forget erases from _local, the map being walked.
  std::vector<int64_t> old;
  for (const auto& [id, local] : _local) {
    if (local.created < time) old.push_back(id);
  }
  for (int64_t id : old) _toRemove.push_back(Forget(id));
  Heartbeat(Clock::now());
  return old.size();
}

// Counts the ids of all nodes, including those whose records have expired but have not been swept
// yet. Throws MatchStoreUnavailable when the server cannot be reached.
size_t RedisMatchStore::Size() const {
  return static_cast<size_t>(ReplyInteger(Run({{"ZCARD", _options.prefix + "ids"}})[0].get()));
}

// Works in a fixed order: queued removals, then the renewal of some of this node's records, then
// the sweep. A failure in one step skips those after it until a later call.
void RedisMatchStore::Heartbeat(Clock::time_point now) {
  try {
    if (!_context && (now < _nextAttempt || !Connect())) return;
    if (!_toRemove.empty()) {
      Run(RemovalCommands(_toRemove));
      // Cleared only after Run has succeeded. Sending the same removals twice does no harm, so a
      // failed batch is simply kept for the next heartbeat.
      _toRemove.clear();
    }
    // Renew this node's records a slice at a time, each within a third of its time to live,
    // so no heartbeat holds the node (or the server) up for long; one the server no longer
    // has (it lost its data) is gone.
    double period = _options.recordTtlSeconds / 3;
    // With a time to live of 60 s the period is 20 s; 100 records and 0.25 s since the last
    // renewal give 1.25, rounded up to 2. The cap at one period means that a long gap asks for
    // every record once, not more.
    double elapsed = std::min(period, std::chrono::duration<double>(now - _lastRenewal).count());
    size_t slice = static_cast<size_t>(std::ceil(static_cast<double>(_local.size()) * elapsed / period));
    // With records but an empty slice, no time has passed to share out, so _lastRenewal stays as
    // it is.
    if (slice == 0 && !_local.empty()) return;
    _lastRenewal = now;
    std::string ttlMs = std::to_string(std::llround(_options.recordTtlSeconds * 1000));
    // One script for the whole slice: far less to write and read than a command per key.
    std::vector<int64_t> renewed;
    // A set, so an index key shared by several records is renewed once.
    std::set<std::string> indexes;
    std::vector<std::string> keys;
    // Goes on after the last id renewed, even if that record has since been forgotten, and wraps
    // to the start at the end. The loop's limit keeps a record from coming up twice in one slice.
    auto next = _local.upper_bound(_renewAfter);
    for (size_t i = 0; i < std::min(slice, _local.size()); ++i, ++next) {
      if (next == _local.end()) next = _local.begin();
      keys.push_back(Key(next->first));
      renewed.push_back(next->first);
      indexes.insert(next->second.indexKeys.begin(), next->second.indexKeys.end());
      _renewAfter = next->first;
    }
    // Index keys go after the record keys, so that result i belongs to renewed[i] in the loop
    // below.
    keys.insert(keys.end(), indexes.begin(), indexes.end());
    if (!keys.empty()) {
      std::vector<std::string> command = {"EVAL", RENEW_SCRIPT, std::to_string(keys.size())};
      command.insert(command.end(), keys.begin(), keys.end());
      command.push_back(ttlMs);
      std::vector<Reply> replies = Run({command});
      const redisReply* results = replies[0].get();
      for (size_t i = 0; i < renewed.size() && results->type == REDIS_REPLY_ARRAY && i < results->elements; ++i) {
        // 0 means the key no longer exists on the server. The returned Removal is dropped, since
        // there is no record left to delete.
        if (ReplyInteger(results->element[i]) == 0) Forget(renewed[i]);
      }
    }
    // Sweep a stretch of the index for ids whose records expired (their node died).
    std::vector<Reply> page = Run({{"EVAL", SWEEP_SCRIPT, "1", _options.prefix + "ids",
                                    "(" + std::to_string(_sweepAfter), std::to_string(SWEEP_BATCH),
                                    _options.prefix + "m:"}});
    std::vector<std::string> expired = {"ZREM", _options.prefix + "ids"};
    const redisReply* entries = page[0].get();
    if (entries->type != REDIS_REPLY_ARRAY) return;
    for (size_t i = 0; i + 1 < entries->elements; i += 2) {
      // The script's true arrives as 1 and its false, for a missing record, as nil.
      if (entries->element[i + 1]->type == REDIS_REPLY_NIL) {
        expired.push_back(std::string(entries->element[i]->str, entries->element[i]->len));
      }
    }
    // A full stretch is 128 ids in 256 elements, so element 254 is the last id and the next sweep
    // goes on from there. A shorter one reached the end, and 0 starts over from the oldest id.
    _sweepAfter = entries->elements == 2 * SWEEP_BATCH ? ReplyInteger(entries->element[entries->elements - 2]) : 0;
    if (expired.size() > 2) Run({expired});
  } catch (const MatchStoreUnavailable&) {
    // Logged once by Lost; the next heartbeat after the back-off tries again.
  }
}

}  // namespace lurk
