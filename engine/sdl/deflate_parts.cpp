#include "engine/sdl/deflate_parts.h"

#ifndef __EMSCRIPTEN__ // the browser build writes its rare pictures with SDL_image
#include "engine/sdl/helper_threads.h"
#include "engine/sdl/spare_bytes.h"
#include "engine/sdl/zlib/zlib.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

namespace eng::sdl {

namespace {

// zlib's constants, and its parameters at level 6 (its configuration table).
constexpr uint32_t kWindow = 32768, kWindowMask = kWindow - 1, kHashMask = 32767;
constexpr uint32_t kMinMatch = 3, kMaxMatch = 258;
constexpr uint32_t kMaxDist = kWindow - (kMaxMatch + kMinMatch + 1);
constexpr uint32_t kGood = 8, kLazy = 16, kNice = 128, kChain = 128;
// zlib's filtered strategy drops the matches this short.
constexpr uint32_t kFilteredShort = 5;
// A part's parse goes on this far past its end, its steps kept, and its first steps this far
// are kept too: where two parses come to the same state, they mostly do within a few steps.
// Where they do not (bytes that repeat, parsed in steps of the longest match from wherever
// each started, until the repeats end), one step in so many of the rest of the part is kept.
constexpr size_t kAhead = 2048, kSparse = 64;

// The first n bytes at a and b that are the same.
inline uint32_t common(const uint8_t* a, const uint8_t* b, uint32_t n) {
    uint32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return i + uint32_t(__builtin_ctzll(x ^ y) >> 3);
    }
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// The state at the top of zlib's loop in deflate_slow, but for the hash chains, which hold
// every string before the position whoever parses.
struct State {
    size_t at = 0;                   // strstart
    uint32_t length = kMinMatch - 1; // match_length
    uint32_t start = 0;              // match_start, when length makes it count
    bool available = false;          // match_available

    bool operator==(const State& o) const {
        return at == o.at && length == o.length && available == o.available &&
               (length < kMinMatch || start == o.start);
    }
};

struct Step {
    State state;
    size_t symbols; // the part's symbols before it
};

// deflate_slow's parse of whole bytes by stream position (zlib's are the window's, which
// comes to the same: a string slid out of its window is too far to match anyway).
class Parser {
  public:
    // From a state of zlib's parse (a fresh one: its start); on this thread, one at a time.
    Parser(const uint8_t* in, size_t size, const State& from)
        : in_(in), size_(size), head_(chains.head.get()), prev_(chains.prev.get()), s_(from) {
        // A string's link is written before it is followed: only the heads start empty.
        std::fill(head_, head_ + kHashMask + 1, 0u);
        // The strings of the window before it, as zlib's chains hold them.
        for (size_t q = from.at > kWindow ? from.at - kWindow : 0; q < from.at; ++q)
            insert(q);
    }

    const State& state() const { return s_; }

    // One turn of zlib's loop; at < size.
    void step(std::vector<uint8_t>& out) {
        const size_t p = s_.at, look = size_ - p;
        uint32_t head = look >= kMinMatch ? insert(p) : 0;
        const uint32_t prevLength = s_.length, prevStart = s_.start;
        s_.length = kMinMatch - 1;
        // Position 0 is zlib's NIL: never matched.
        if (head != 0 && prevLength < kLazy && p - head <= kMaxDist) {
            longest(head, prevLength, look);
            if (s_.length <= kFilteredShort) s_.length = kMinMatch - 1;
        }
        if (prevLength >= kMinMatch && s_.length <= prevLength) {
            put(out, uint32_t(p - 1 - prevStart), uint8_t(prevLength - kMinMatch));
            // The strings of the match, but those whose three bytes run past the end.
            const size_t last = std::min(p + prevLength - 2, size_ - kMinMatch);
            for (size_t q = p + 1; q <= last; ++q)
                insert(q);
            s_.at = p + prevLength - 1;
            s_.available = false;
            s_.length = kMinMatch - 1;
        } else if (s_.available) {
            put(out, 0, in_[p - 1]);
            s_.at = p + 1;
        } else {
            s_.available = true;
            s_.at = p + 1;
        }
    }

  private:
    uint32_t insert(size_t q) { // the chain's head before it
        uint32_t h =
            ((uint32_t(in_[q]) << 10) ^ (uint32_t(in_[q + 1]) << 5) ^ in_[q + 2]) & kHashMask;
        uint32_t head = head_[h];
        prev_[q & kWindowMask] = head;
        head_[h] = uint32_t(q);
        return head;
    }

    // zlib's longest_match: the first string of the chain with the longest match longer than
    // prevLength, if any; bytes past the end never match (zlib compares what its window holds
    // there, but a match that far is as long as the lookahead, which stops the search and
    // caps the length).
    void longest(uint32_t cur, uint32_t prevLength, size_t look) {
        uint32_t chain = prevLength >= kGood ? kChain >> 2 : kChain;
        uint32_t best = prevLength;
        const uint32_t nice = uint32_t(std::min<size_t>(kNice, look));
        if (best >= look) { // no match can be longer: the previous one is taken
            s_.length = uint32_t(look);
            return;
        }
        const size_t p = s_.at;
        const uint8_t* scan = in_ + p;
        const uint32_t limit = p > kMaxDist ? uint32_t(p - kMaxDist) : 0;
        const uint32_t most = uint32_t(std::min<size_t>(kMaxMatch, look));
        uint8_t end1 = scan[best - 1], end = scan[best];
        do {
            const uint8_t* match = in_ + cur;
            // The third bytes are the same where the first two and the hash are.
            if (match[best] != end || match[best - 1] != end1 || match[0] != scan[0] ||
                match[1] != scan[1])
                continue;
            uint32_t len = 3 + common(scan + 3, match + 3, most - 3);
            if (len > best) {
                s_.start = cur;
                best = len;
                if (len >= nice) break;
                end1 = scan[best - 1], end = scan[best];
            }
        } while ((cur = prev_[cur & kWindowMask]) > limit && --chain != 0);
        s_.length = uint32_t(std::min<size_t>(best, look));
    }

    static void put(std::vector<uint8_t>& out, uint32_t dist, uint8_t lc) {
        const uint8_t sym[3] = {uint8_t(dist), uint8_t(dist >> 8), lc};
        out.insert(out.end(), sym, sym + 3);
    }

    struct Chains { // a thread's, kept for its next part
        std::unique_ptr<uint32_t[]> head{new uint32_t[kHashMask + 1]}, prev{new uint32_t[kWindow]};
    };
    static thread_local Chains chains;

    const uint8_t* in_;
    size_t size_;
    uint32_t *head_, *prev_;
    State s_;
};

thread_local Parser::Chains Parser::chains;

struct Part {
    size_t from = 0, to = 0;
    std::vector<uint8_t> symbols;
    std::vector<Step> first; // steps where the parse before it may join it, in order
    std::vector<Step> ahead; // its steps from its end on, the last one where they stop
    State last;              // where its parse stopped
    uLong adler = 0;
};

// zlib's own stream of the bytes, by deflate().
bool deflateWhole(const uint8_t* in, size_t size, std::vector<uint8_t>& out, std::string& error) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_FILTERED) != Z_OK) {
        error = std::string("zlib: ") + (z.msg ? z.msg : "cannot start");
        return false;
    }
    const uLong bound = deflateBound(&z, uLong(size));
    SpareBytes room(bound);
    z.next_out = room.data();
    z.avail_out = uInt(bound);
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = uInt(size);
    const int ret = deflate(&z, Z_FINISH);
    if (ret == Z_STREAM_END)
        out.insert(out.end(), room.data(), room.data() + (bound - z.avail_out));
    else
        error = std::string("zlib: ") + (z.msg ? z.msg : "cannot compress");
    deflateEnd(&z);
    return ret == Z_STREAM_END;
}

// The symbols zlib's deflate puts in a block at memLevel 8: it ends one when they fill it.
constexpr size_t kBlockSymbols = (size_t(1) << (8 + 6)) - 1;

// A block of the stream: its symbols and bytes, and its bits once coded.
struct Block {
    size_t first, end; // symbols
    size_t from, to;   // bytes
    std::unique_ptr<uint8_t[]> bits;
    uLong count = 0; // bits, the offset's among them
    int ret = Z_OK;

    // Codes it by zlib's own trees after `offset` bits (unknown: -1), the stream's last when
    // `last`; with the stream's header in `header`, if asked for.
    void code(const uint8_t* in, const std::vector<uint8_t>& symbols, int offset, bool last,
              uInt* header = nullptr) {
        z_stream z{};
        if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_FILTERED) != Z_OK) {
            ret = Z_MEM_ERROR;
            return;
        }
        if (header) *header = deflateHeader(&z);
        // Stored or not, no longer than its bytes with a stored block's header.
        const size_t room = to - from + 64;
        bits.reset(new uint8_t[room]);
        z.next_out = bits.get();
        z.avail_out = uInt(room);
        ret = deflateBlock(&z, in + from, uLong(to - from), uLong(from), symbols.data() + 3 * first,
                           uLong(end - first), offset, last, &count);
        deflateEnd(&z);
    }
};

// zlib's stream of the bytes from their symbols (in deflateBlock()'s form), its blocks coded
// side by side and their bits joined; a block zlib stores (its bytes then depend on where it
// falls) is coded again once that is known. False, with `whole` set, where a stored block is
// too long to tell whether zlib would still hold its bytes (deflate() must make the stream).
bool codeInBlocks(const uint8_t* in, size_t size, const std::vector<uint8_t>& symbols,
                  bool lastHolds, uLong adler, std::vector<uint8_t>& out, std::string& error,
                  bool& whole) {
    // Where deflate() ends its blocks: once the symbols fill one, but for the held literal.
    std::vector<Block> blocks;
    const size_t n = symbols.size() / 3;
    size_t first = 0, from = 0, at = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* sym = symbols.data() + 3 * i;
        at += (sym[0] | sym[1]) ? size_t(sym[2]) + kMinMatch : 1;
        if (i + 1 - first == kBlockSymbols && !(lastHolds && i + 1 == n)) {
            blocks.push_back({first, i + 1, from, at, nullptr});
            first = i + 1, from = at;
        }
    }
    blocks.push_back({first, n, from, at, nullptr}); // the last, perhaps empty
    if (at != size) {
        error = "zlib: the symbols do not cover the bytes";
        return false;
    }
    // Not the last, so that its bits need no padding where they fall: its first bit, which
    // says it is, is set when joined.
    uInt header = 0;
    pictureHelpers().run(blocks.size(), [&](size_t k) {
        blocks[k].code(in, symbols, -1, false, k == 0 ? &header : nullptr);
    });
    // The header, the blocks' bits one after another from the lowest bit of each byte, the
    // last byte filled with zeros, the adler32.
    out.resize(out.size() + 2);
    out.end()[-2] = uint8_t(header >> 8), out.end()[-1] = uint8_t(header);
    uint32_t acc = 0; // the bits not written yet, fewer than eight
    unsigned held = 0;
    for (Block& b : blocks) {
        const bool last = &b == &blocks.back();
        if (b.ret == Z_NEED_DICT) { // stored: coded again where it falls
            b.code(in, symbols, int(held), last);
            if (b.ret == Z_OK) b.bits[0] |= uint8_t(acc), acc = 0, held = 0;
        } else if (last && b.ret == Z_OK) {
            b.bits[0] |= 1;
        }
        if (b.ret == Z_NEED_DICT) {
            whole = true;
            return false;
        } else if (b.ret != Z_OK) {
            error = "zlib: cannot compress";
            return false;
        }
        const uint8_t* p = b.bits.get();
        const size_t bytes = b.count / 8, rest = b.count % 8;
        const size_t at = out.size();
        out.resize(at + bytes);
        if (held == 0) {
            std::memcpy(out.data() + at, p, bytes);
        } else {
            for (size_t i = 0; i < bytes; ++i) {
                acc |= uint32_t(p[i]) << held;
                out[at + i] = uint8_t(acc);
                acc >>= 8;
            }
        }
        if (rest > 0) {
            acc |= uint32_t(p[bytes] & ((1u << rest) - 1)) << held;
            held += unsigned(rest);
            if (held >= 8) {
                out.push_back(uint8_t(acc));
                acc >>= 8;
                held -= 8;
            }
        }
    }
    if (held > 0) out.push_back(uint8_t(acc));
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(adler >> shift));
    return true;
}

} // namespace

bool deflateInParts(const uint8_t* in, size_t size, int parts, std::vector<uint8_t>& out,
                    std::string& error, int* joined) {
    if (joined) *joined = 0;
    // A part is parsed only where a whole match fits before the end, as zlib parses before
    // its last bytes come in.
    const size_t usable = size > kMaxMatch + kMinMatch + 1 ? size - (kMaxMatch + kMinMatch + 1) : 0;
    parts =
        int(std::clamp<size_t>(size_t(std::max(parts, 1)), 1, std::max<size_t>(usable / 64, 1)));
    if (parts == 1 || size > 0xFFFFFFFFu - kWindow) return deflateWhole(in, size, out, error);

    auto cut = std::vector<Part>(size_t(parts));
    for (size_t k = 0; k < cut.size(); ++k) {
        cut[k].from = usable * k / cut.size();
        cut[k].to = k + 1 == cut.size() ? size : usable * (k + 1) / cut.size();
    }
    pictureHelpers().run(cut.size(), [&](size_t k) {
        Part& part = cut[k];
        State fresh;
        fresh.at = part.from;
        Parser parser(in, size, fresh);
        part.symbols.reserve((part.to - part.from) * 3 / 2);
        for (size_t steps = 0; parser.state().at < part.to; ++steps) {
            if (k > 0 && (parser.state().at < part.from + kAhead || steps % kSparse == 0))
                part.first.push_back({parser.state(), part.symbols.size()});
            parser.step(part.symbols);
        }
        if (k + 1 < cut.size()) {
            for (const size_t stop = std::min(size, part.to + kAhead); parser.state().at < stop;) {
                part.ahead.push_back({parser.state(), part.symbols.size()});
                parser.step(part.symbols);
            }
            part.ahead.push_back({parser.state(), part.symbols.size()});
        }
        part.last = parser.state();
        part.adler = adler32(adler32(0, nullptr, 0), in + part.from, uInt(part.to - part.from));
    });

    // The first part starts as zlib does. The parse so far (a part's from where it was
    // joined) joins the next part at the first of its steps past its end that the next part
    // has too; where it has none, it is parsed on alone until it comes to one.
    size_t total = 0;
    for (const Part& part : cut)
        total += part.symbols.size();
    std::vector<uint8_t> symbols;
    symbols.reserve(total + total / 8);
    size_t from = 0, taken = 0; // the part the parse so far is, and its symbols taken before
    std::unique_ptr<Parser> alone;
    uLong adler = cut[0].adler;
    auto take = [&](size_t upTo) {
        const std::vector<uint8_t>& own = cut[from].symbols;
        symbols.insert(symbols.end(), own.begin() + ptrdiff_t(taken),
                       own.begin() + ptrdiff_t(upTo));
    };
    auto join = [&](size_t k, const Step& step) {
        if (joined) ++*joined;
        from = k, taken = step.symbols;
    };
    for (size_t k = 1; k < cut.size(); ++k) {
        Part& next = cut[k];
        adler = adler32_combine(adler, next.adler, z_off_t(next.to - next.from));
        size_t r = 0;
        // The next part's first step at or past `at`, if it is there in that state.
        auto meets = [&](const State& state) {
            while (r < next.first.size() && next.first[r].state.at < state.at)
                ++r;
            return r < next.first.size() && next.first[r].state == state;
        };
        if (!alone) {
            const std::vector<Step>& ahead = cut[from].ahead;
            size_t i = 0;
            while (i + 1 < ahead.size() && !meets(ahead[i].state))
                ++i;
            if (meets(ahead[i].state)) {
                take(ahead[i].symbols);
                join(k, next.first[r]);
                continue;
            }
            take(ahead.back().symbols);
            alone = std::make_unique<Parser>(in, size, ahead.back().state);
        }
        while (alone->state().at < next.to && !meets(alone->state()))
            alone->step(symbols);
        if (alone->state().at < next.to) {
            join(k, next.first[r]);
            alone.reset();
        }
    }
    // The parse so far is the last part's now, or alone.
    const State end = alone ? alone->state() : cut[from].last;
    if (!alone) take(cut[from].symbols.size());
    for (Part& part : cut)
        std::vector<uint8_t>().swap(part.symbols);
    // zlib tallies the literal it held last after its loop, without ending a block there.
    const bool lastHolds = end.available;
    if (lastHolds) {
        const uint8_t sym[3] = {0, 0, in[size - 1]};
        symbols.insert(symbols.end(), sym, sym + 3);
    }
    const size_t before = out.size();
    bool whole = false;
    if (codeInBlocks(in, size, symbols, lastHolds, adler, out, error, whole)) return true;
    out.resize(before);
    if (!whole) return false;
    if (joined) *joined = 0;
    return deflateWhole(in, size, out, error);
}

} // namespace eng::sdl

#endif
