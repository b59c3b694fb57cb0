/* The end-to-end tests' hand on a Wayland desktop: a pointer of the probe's own (the headless
 * seat has no devices; probe_hand.h) and a plain window of one colour below the game's surfaces
 * that says which presses reach it. Arguments: the colour (RRGGBB), the screen's width and
 * height, and "maximised" where the compositor places a window as it likes (KWin centres it in
 * the usable area): there the window fills that area from its corner. Commands on standard input,
 * one a line: "move X Y", "down B", "up B" (B: 1 left, 2 middle, 3 right), each answered by "done"
 * once the compositor has handled it; a press that reaches the window is told as "press X Y B".
 * "ready W H" comes first, when the window shows. */
#define _GNU_SOURCE
#include <linux/input-event-codes.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "probe_hand.h"
#include "xdg-shell-client.h"

/* Binds the compositor's globals, shows one window filled with a single colour, then runs a poll
   loop over the Wayland connection and standard input. Input lines become hand_* calls followed by
   a roundtrip, while pointer events travel back through the listeners and are printed as presses.
   The listeners and main share these statics without locks, because the callbacks run only inside
   main's dispatch and roundtrip calls. The order of setup matters: globals first, then the hand,
   then the window's first commit, and its first buffer only after a configure. */
static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct wl_seat* seat;
static struct xdg_wm_base* wm_base;
static struct wl_surface* surface;
/* Width and height stay 0 until a configure event settles them; configured turns 1 once the first
   buffer has been committed. */
static int width, height, configured;
static unsigned colour = 0xFF404040u;
static int screen_width = 1024, screen_height = 768;

/* Runs for each global announced during main's first roundtrip. The first seat is kept if there
   are several, and an interface not matched here is offered to the hand. */
static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)data;
  if (strcmp(interface, wl_compositor_interface.name) == 0)
    compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 4);
  else if (strcmp(interface, wl_shm_interface.name) == 0)
    shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
  else if (strcmp(interface, wl_seat_interface.name) == 0 && seat == NULL)
    seat = wl_registry_bind(registry, name, &wl_seat_interface, 5);
  else if (strcmp(interface, xdg_wm_base_interface.name) == 0)
    wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
  else
    hand_bind(registry, name, interface, version);
}
static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}
static const struct wl_registry_listener registry_listener = {global, global_remove};

static void ping(void* data, struct xdg_wm_base* base, uint32_t serial) {
  (void)data;
  /* A compositor may take a client that leaves pings unanswered for a hung one. */
  xdg_wm_base_pong(base, serial);
}
static const struct xdg_wm_base_listener wm_listener = {ping};

/* Fills a fresh shared memory buffer of the current size and commits it. At 1024 by 768 the stride
   is 4096 bytes and the size 3145728. */
static void paint(void) {
  int stride = width * 4, size = stride * height;
  int fd = memfd_create("probe", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, size) != 0) exit(2);
  unsigned* pixels = mmap(NULL, (size_t)size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) exit(2);
  for (int i = 0; i < width * height; ++i) pixels[i] = colour;
  struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
  struct wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_ARGB8888);
  /* The buffer keeps the pool's memory alive on the compositor's side, so the pool, the descriptor
     and this mapping can go at once. */
  wl_shm_pool_destroy(pool);
  close(fd);
  munmap(pixels, (size_t)size);
  wl_surface_attach(surface, buffer, 0, 0);
  wl_surface_damage_buffer(surface, 0, 0, width, height);
  wl_surface_commit(surface);
}

static void surface_configure(void* data, struct xdg_surface* xdg, uint32_t serial) {
  (void)data;
  /* The acknowledgement has to precede the commit in paint, so that the commit counts as the
     answer to this configure. */
  xdg_surface_ack_configure(xdg, serial);
  /* Sizes still at 0 here mean that the compositor left the choice to the client; the screen's
     size is taken then. */
  if (width <= 0) width = screen_width;
  if (height <= 0) height = screen_height;
  paint();
  configured = 1;
}
static const struct xdg_surface_listener surface_listener = {surface_configure};

static void toplevel_configure(void* data, struct xdg_toplevel* toplevel, int32_t w, int32_t h,
                               struct wl_array* states) {
  (void)data;
  (void)toplevel;
  (void)states;
  /* A 0 means that the client may choose, so the earlier value stays. This event only records the
     size; the xdg_surface configure that follows it paints. */
  if (w > 0) width = w;
  if (h > 0) height = h;
}
static void toplevel_close(void* data, struct xdg_toplevel* toplevel) {
  (void)data;
  (void)toplevel;
}
/* wm_base is bound at version 1, which has neither this event nor the capabilities one; the
   handlers fill the listener's members. */
static void toplevel_bounds(void* data, struct xdg_toplevel* toplevel, int32_t w, int32_t h) {
  (void)data;
  (void)toplevel;
  (void)w;
  (void)h;
}
static void toplevel_capabilities(void* data, struct xdg_toplevel* toplevel,
                                  struct wl_array* capabilities) {
  (void)data;
  (void)toplevel;
  (void)capabilities;
}
static const struct xdg_toplevel_listener toplevel_listener = {
    toplevel_configure, toplevel_close, toplevel_bounds, toplevel_capabilities};

static int on_probe;
/* Last pointer position, relative to the surface's corner, in 24.8 fixed point: 25728 is 100.5 and
   is printed as 100. */
static wl_fixed_t at_x, at_y;
static void enter(void* data, struct wl_pointer* p, uint32_t serial, struct wl_surface* s,
                  wl_fixed_t x, wl_fixed_t y) {
  (void)data;
  (void)p;
  (void)serial;
  on_probe = s == surface;
  at_x = x;
  at_y = y;
}
static void leave(void* data, struct wl_pointer* p, uint32_t serial, struct wl_surface* s) {
  (void)data;
  (void)p;
  (void)serial;
  (void)s;
  on_probe = 0;
}
static void motion(void* data, struct wl_pointer* p, uint32_t time, wl_fixed_t x, wl_fixed_t y) {
  (void)data;
  (void)p;
  (void)time;
  at_x = x;
  at_y = y;
}
/* Tells presses only, not releases, at the position of the last enter or motion, since the button
   event carries none. */
static void button(void* data, struct wl_pointer* p, uint32_t serial, uint32_t time, uint32_t b,
                   uint32_t state) {
  (void)data;
  (void)p;
  (void)serial;
  (void)time;
  if (on_probe && state == WL_POINTER_BUTTON_STATE_PRESSED)
    printf("press %d %d %d\n", wl_fixed_to_int(at_x), wl_fixed_to_int(at_y),
           b == BTN_LEFT     ? 1
           : b == BTN_MIDDLE ? 2
                             : 3);
}
static void axis(void* data, struct wl_pointer* p, uint32_t time, uint32_t a, wl_fixed_t v) {
  (void)data;
  (void)p;
  (void)time;
  (void)a;
  (void)v;
}
/* The seat is bound at version 5, whose pointers send this and the axis events; libwayland aborts
   on an event whose listener member is null, so even ignored ones need a handler. */
static void frame(void* data, struct wl_pointer* p) {
  (void)data;
  (void)p;
}
static void axis_source(void* data, struct wl_pointer* p, uint32_t source) {
  (void)data;
  (void)p;
  (void)source;
}
static void axis_stop(void* data, struct wl_pointer* p, uint32_t time, uint32_t a) {
  (void)data;
  (void)p;
  (void)time;
  (void)a;
}
static void axis_discrete(void* data, struct wl_pointer* p, uint32_t a, int32_t d) {
  (void)data;
  (void)p;
  (void)a;
  (void)d;
}
/* Named members: each libwayland version has the members of its own protocol's events. */
static const struct wl_pointer_listener pointer_listener = {
    .enter = enter,
    .leave = leave,
    .motion = motion,
    .button = button,
    .axis = axis,
    .frame = frame,
    .axis_source = axis_source,
    .axis_stop = axis_stop,
    .axis_discrete = axis_discrete,
};

static unsigned button_code(int b) {
  return b == 1 ? BTN_LEFT : b == 2 ? BTN_MIDDLE : BTN_RIGHT;
}

int main(int argc, char** argv) {
  /* The top byte is alpha, set to opaque: "FF8000" gives 0xFFFF8000. */
  if (argc > 1) colour = 0xFF000000u | (unsigned)strtoul(argv[1], NULL, 16);
  if (argc > 3) {
    screen_width = atoi(argv[2]);
    screen_height = atoi(argv[3]);
  }
  struct wl_display* display = wl_display_connect(NULL);
  if (display == NULL) {
    fprintf(stderr, "pointer_probe: no Wayland display\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  /* The globals are announced before the roundtrip's reply, so after it a null pointer means that
     the compositor has no such global. */
  wl_display_roundtrip(display);
  if (!compositor || !shm || !seat || !wm_base || !hand_found()) {
    fprintf(stderr, "pointer_probe: the compositor lacks a global the probe needs (%s?)\n",
            hand_found() ? "a seat, wl_shm or xdg_wm_base" : hand_protocol());
    return 1;
  }
  xdg_wm_base_add_listener(wm_base, &wm_listener, NULL);
  hand_start(seat, screen_width, screen_height);
  surface = wl_compositor_create_surface(compositor);
  struct xdg_surface* xdg = xdg_wm_base_get_xdg_surface(wm_base, surface);
  xdg_surface_add_listener(xdg, &surface_listener, NULL);
  struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdg);
  xdg_toplevel_add_listener(toplevel, &toplevel_listener, NULL);
  xdg_toplevel_set_title(toplevel, "pointer probe");
  xdg_toplevel_set_app_id(toplevel, "pktn-pointer-probe");
  /* Asked for before the first commit, so that the first configure can already carry the maximised
     size. */
  if (argc > 4 && strcmp(argv[4], "maximised") == 0) xdg_toplevel_set_maximized(toplevel);
  /* This commit has no buffer: it asks for the first configure, and attaching a buffer before that
     is a protocol error. */
  wl_surface_commit(surface);
  /* The seat gains the probe's pointer's capability: its wl_pointer tells presses. */
  wl_display_roundtrip(display);
  struct wl_pointer* seat_pointer = wl_seat_get_pointer(seat);
  wl_pointer_add_listener(seat_pointer, &pointer_listener, NULL);
  while (!configured)
    if (wl_display_dispatch(display) < 0) return 1;
  /* Waits until the compositor has processed the first painted commit before "ready" is told. */
  wl_display_roundtrip(display);
  printf("ready %d %d\n", width, height);
  fflush(stdout);

  char line[128];
  struct pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {0, POLLIN, 0}};
  for (;;) {
    /* Requests queued by handlers, such as a pong, must leave before poll blocks, or both sides
       could wait for each other. */
    wl_display_flush(display);
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[0].revents & POLLIN) {
      if (wl_display_dispatch(display) < 0) return 0;
      /* Standard output may be a pipe, where a press line would otherwise stay in the buffer. */
      fflush(stdout);
    }
    /* A hang-up counts as input too, so that fgets meets the end of the stream and the probe
       exits. */
    if (!(fds[1].revents & (POLLIN | POLLHUP))) continue;
    if (fgets(line, sizeof line, stdin) == NULL) return 0;
    int x, y, b;
    if (sscanf(line, "move %d %d", &x, &y) == 2) {
      hand_move(x, y);
    } else if (sscanf(line, "down %d", &b) == 1) {
      hand_button(button_code(b), 1);
    } else if (sscanf(line, "up %d", &b) == 1) {
      hand_button(button_code(b), 0);
    } else {
      /* The line still has its own newline. No "done" follows, as nothing was sent to the
         compositor. */
      printf("unknown %s", line);
      fflush(stdout);
      continue;
    }
    hand_frame();
    /* The compositor answers requests in order, so its reply means the input was received; press
       events sent before that reply are printed ahead of "done". */
    wl_display_roundtrip(display);
    printf("done\n");
    fflush(stdout);
  }
}
