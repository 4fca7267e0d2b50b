// Keeps the game library non-empty while it has no other sources.
namespace skiffs_game_anchor {
int LinkAnchor() { return 0; }
}
