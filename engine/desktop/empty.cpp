// Keeps the desktop library non-empty while it has no other sources.
namespace engine::desktop {
int LinkAnchor() { return 0; }
}  // namespace engine::desktop
