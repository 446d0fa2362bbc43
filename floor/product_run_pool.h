#pragma once
// A floor's finished runs, kept to be put back at rest for its next runs instead of making and
// freeing a product's sprites every cycle. A kept run is taken again only once nothing but the pool
// holds its sprites (every track has left the wall and no late call-back holds a part), and it is
// then put back exactly as new sprites would stand.
#include <array>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "floor/machine_pieces.h"

namespace stage {
class ActionInterval;
class Node;
}  // namespace stage

namespace productrun {

struct ProductRun;

// The nodes of one run as PlacePiece made them: per piece (each track's main sprite, then each
// extra) its flat list, the piece's first node first.
struct KeptRun {
  std::vector<line::KeptPiece> pieces;
  std::vector<stage::Ref<stage::Node>> held;  // the pieces' first nodes, which hold the rest
  // Tracks of the run on the wall that have not reached their end, and the frame the last did.
  // Until a frame has passed, the engine still counts the stopped actions of a run that ended.
  size_t running = 0;
  uint64_t endedIn = 0;
  void trackEnded();
};

class RunPool {
 public:
  // A kept run of floor that nothing else holds, put back at rest on wall as new sprites would be
  // placed (the same random draws); null when there is none.
  std::shared_ptr<KeptRun> take(int floor, const ProductRun& run, stage::Node* wall);
  // Keeps a run just made on floor for later, while the floor keeps fewer than kRunsKept.
  std::shared_ptr<KeptRun> keep(int floor, const ProductRun& run, std::vector<std::vector<stage::Node*>> pieces);

  // A chain kept at that place of floor's steps under key that nothing else holds, or null.
  stage::ActionInterval* keptChain(int floor, unsigned site, uint64_t key) const;
  // Keeps a chain just made there, while the place keeps fewer than kChainsKept.
  void keepChain(int floor, unsigned site, uint64_t key, stage::ActionInterval* chain);

  static constexpr size_t kRunsKept = 8;
  static constexpr size_t kChainsKept = 12;
  // Off, every run is made new: the reference the kept runs are checked against.
  static bool& reuse() {
    static bool on = true;
    return on;
  }
  static unsigned& reused() {  // runs put back so far
    static unsigned n = 0;
    return n;
  }
  static unsigned& chainsReused() {  // kept chains run again so far
    static unsigned n = 0;
    return n;
  }

 private:
  static bool isFree(const KeptRun& kept);

  struct KeptChain {
    uint64_t key;
    stage::Ref<stage::ActionInterval> chain;
  };
  std::array<std::vector<std::shared_ptr<KeptRun>>, 10> kept_;
  std::array<std::vector<std::vector<KeptChain>>, 10> chains_;  // per floor, per place
};

}  // namespace productrun
