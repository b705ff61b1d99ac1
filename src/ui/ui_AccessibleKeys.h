#pragma once

// Click-panel keys (tiles, item keys, the branding colour) speak to assistive technology as
// buttons named by their caption, with a press action; panels that are only backgrounds stay
// plain panels. The scan point's hidden Enter key is not showing to it. Installs the
// accessibility factory once; every click panel and every scan point calls it.
void InstallKeyAccessibility();
