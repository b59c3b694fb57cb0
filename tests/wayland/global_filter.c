/* A compositor as some desktops have it, for the end-to-end tests: a Wayland wire proxy that
 * listens on a socket of its own, connects to the real compositor for each client and drops
 * from the registry's global events the interfaces named on its command line, so that the
 * client sees a compositor without them. A hidden global cannot be bound either: a bind of its
 * name is answered as the compositor answers a bind of no global, with a protocol error.
 *
 *   global_filter LISTEN_SOCKET UPSTREAM_SOCKET [--client-side-decorations] INTERFACE...
 *
 * With --client-side-decorations every answer of the decoration manager to a toplevel says
 * that the client is to draw its own title bar, as some compositors that offer it answer.
 *
 * "ready" on standard output once it listens. Each client is served by a process of its own,
 * which ends with its client or with this one. File descriptors pass both ways (SCM_RIGHTS). */
#define _GNU_SOURCE
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

enum { kBufferSize = 1 << 16, kMaxFds = 64, kMaxRegistries = 64, kMaxHidden = 256 };

static char** hidden_interfaces;
static int hidden_interface_count;
static int client_side_decorations;

/* What one client's connection has seen: its registries' ids, the names of the globals it
 * was not told of, and the ids of its decoration managers and toplevels' decorations. */
static uint32_t registries[kMaxRegistries];
static int registry_count;
static uint32_t hidden_names[kMaxHidden];
static int hidden_name_count;
static uint32_t decoration_managers[kMaxRegistries];
static int decoration_manager_count;
static uint32_t decorations[kMaxHidden];
static int decoration_count;

static void note(uint32_t* list, int* count, int capacity, uint32_t id) {
  if (*count < capacity) list[(*count)++] = id;
}

static void forget(uint32_t* list, int* count, uint32_t id) {
  for (int i = 0; i < *count; ++i)
    if (list[i] == id) list[i--] = list[--*count];
}

struct direction {
  int from, to;
  int client_to_server;
  unsigned char bytes[kBufferSize];
  size_t length;
  int fds[kMaxFds];
  int fd_count;
};

static int contains(const uint32_t* list, int count, uint32_t value) {
  for (int i = 0; i < count; ++i)
    if (list[i] == value) return 1;
  return 0;
}

static uint32_t word(const unsigned char* p) {
  uint32_t w;
  memcpy(&w, p, sizeof w);
  return w;
}

static int hidden_interface(const char* name) {
  for (int i = 0; i < hidden_interface_count; ++i)
    if (strcmp(hidden_interfaces[i], name) == 0) return 1;
  return 0;
}

/* Writes all of `length` bytes, with the waiting descriptors on the first piece. */
static int send_all(struct direction* d, const unsigned char* bytes, size_t length) {
  while (length > 0) {
    struct iovec io = {(void*)bytes, length};
    struct msghdr message = {0};
    char control[CMSG_SPACE(sizeof(int) * kMaxFds)];
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    if (d->fd_count > 0) {
      memset(control, 0, sizeof control);
      message.msg_control = control;
      message.msg_controllen = CMSG_SPACE(sizeof(int) * d->fd_count);
      struct cmsghdr* header = CMSG_FIRSTHDR(&message);
      header->cmsg_level = SOL_SOCKET;
      header->cmsg_type = SCM_RIGHTS;
      header->cmsg_len = CMSG_LEN(sizeof(int) * d->fd_count);
      memcpy(CMSG_DATA(header), d->fds, sizeof(int) * d->fd_count);
    }
    ssize_t sent = sendmsg(d->to, &message, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    for (int i = 0; i < d->fd_count; ++i) close(d->fds[i]);
    d->fd_count = 0;
    bytes += sent;
    length -= (size_t)sent;
  }
  return 0;
}

/* The client's answer for a bind of a hidden global: wl_display.error(registry, invalid_object,
 * text), then the end of its connection. */
static void refuse_bind(int client, uint32_t registry, uint32_t name) {
  char text[64];
  int text_length = snprintf(text, sizeof text, "invalid global (%u)", name) + 1;
  int padded = (text_length + 3) & ~3;
  unsigned char message[8 + 12 + sizeof text] = {0};
  uint32_t header[5] = {1, (uint32_t)((20 + padded) << 16), registry, 0, (uint32_t)text_length};
  memcpy(message, header, sizeof header);
  memcpy(message + 20, text, (size_t)text_length);
  (void)!write(client, message, (size_t)(20 + padded));
}

/* The string argument at `at`, cut to `capacity` bytes with its end; 0 when none fits. */
static int string_argument(const unsigned char* message, uint32_t size, uint32_t at, char* text,
                           size_t capacity) {
  if (size < at + 4) return 0;
  uint32_t length = word(message + at);
  if (length == 0 || length > size - at - 4) return 0;
  size_t copied = length < capacity ? length : capacity;
  memcpy(text, message + at + 4, copied);
  text[copied - 1] = '\0';
  return 1;
}

/* A request of the client's bound or made a decoration object: noted by its new id. */
static void note_decorations(const unsigned char* message, uint32_t size, uint32_t object,
                             uint32_t opcode) {
  char interface[256];
  if (opcode == 0 && contains(registries, registry_count, object) &&
      string_argument(message, size, 12, interface, sizeof interface) &&
      strcmp(interface, "zxdg_decoration_manager_v1") == 0) {
    /* wl_registry.bind(name, interface, version, new id) */
    uint32_t length = (word(message + 12) + 3) & ~3u;
    if (size >= 16 + length + 8)
      note(decoration_managers, &decoration_manager_count, kMaxRegistries,
           word(message + 16 + length + 4));
  } else if (opcode == 1 && size >= 16 &&
             contains(decoration_managers, decoration_manager_count, object)) {
    /* zxdg_decoration_manager_v1.get_toplevel_decoration(new id, toplevel) */
    note(decorations, &decoration_count, kMaxHidden, word(message + 8));
  }
}

/* Whether the message is passed on; -1 when the connection is to end. */
static int inspect(struct direction* d, unsigned char* message, uint32_t size) {
  uint32_t object = word(message), opcode = word(message + 4) & 0xFFFF;
  if (d->client_to_server) {
    if (object == 1 && opcode == 1 && size >= 12)
      note(registries, &registry_count, kMaxRegistries, word(message + 8));
    if (opcode == 0 && size >= 12 && contains(registries, registry_count, object) &&
        contains(hidden_names, hidden_name_count, word(message + 8))) {
      refuse_bind(d->from, object, word(message + 8)); /* wl_registry.bind */
      return -1;
    }
    if (client_side_decorations) note_decorations(message, size, object, opcode);
    return 1;
  }
  if (object == 1 && opcode == 1 && size >= 12) {
    /* wl_display.delete_id: the client may give the id to an object of another kind now. */
    forget(registries, &registry_count, word(message + 8));
    forget(decoration_managers, &decoration_manager_count, word(message + 8));
    forget(decorations, &decoration_count, word(message + 8));
    return 1;
  }
  if (client_side_decorations && opcode == 0 && size >= 12 &&
      contains(decorations, decoration_count, object)) {
    const uint32_t client_side = 1; /* zxdg_toplevel_decoration_v1.configure(mode) */
    memcpy(message + 8, &client_side, sizeof client_side);
    return 1;
  }
  if (!contains(registries, registry_count, object)) return 1;
  if (opcode == 0) { /* wl_registry.global(name, interface, version) */
    char interface[256];
    if (!string_argument(message, size, 12, interface, sizeof interface)) return 1;
    uint32_t name = word(message + 8);
    if (!hidden_interface(interface)) return 1;
    note(hidden_names, &hidden_name_count, kMaxHidden, name);
    return 0;
  }
  if (opcode == 1 && size >= 12) /* wl_registry.global_remove(name) */
    return !contains(hidden_names, hidden_name_count, word(message + 8));
  return 1;
}

/* Reads what has come and passes on its whole messages; -1 at the end of either side. */
static int pump(struct direction* d) {
  struct iovec io = {d->bytes + d->length, sizeof d->bytes - d->length};
  char control[CMSG_SPACE(sizeof(int) * kMaxFds)];
  struct msghdr message = {0};
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t got = recvmsg(d->from, &message, MSG_CMSG_CLOEXEC);
  if (got < 0 && errno == EINTR) return 0;
  if (got <= 0) return -1;
  for (struct cmsghdr* c = CMSG_FIRSTHDR(&message); c != NULL; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    int count = (int)((c->cmsg_len - CMSG_LEN(0)) / sizeof(int));
    for (int i = 0; i < count; ++i) {
      int fd;
      memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
      if (d->fd_count < kMaxFds)
        d->fds[d->fd_count++] = fd;
      else
        close(fd);
    }
  }
  d->length += (size_t)got;
  size_t start = 0, passed = 0; /* passed: the start of the bytes not yet sent */
  while (d->length - start >= 8) {
    uint32_t size = word(d->bytes + start + 4) >> 16;
    if (size < 8) return -1;
    if (size > sizeof d->bytes) return -1;
    if (d->length - start < size) break;
    int verdict = inspect(d, d->bytes + start, size);
    if (verdict < 0) return -1;
    if (verdict == 0) {
      if (send_all(d, d->bytes + passed, start - passed) < 0) return -1;
      passed = start + size;
    }
    start += size;
  }
  if (send_all(d, d->bytes + passed, start - passed) < 0) return -1;
  memmove(d->bytes, d->bytes + start, d->length - start);
  d->length -= start;
  return 0;
}

static int connect_to(const char* path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  struct sockaddr_un address = {.sun_family = AF_UNIX};
  if (fd < 0 || strlen(path) >= sizeof address.sun_path) return -1;
  strcpy(address.sun_path, path);
  if (connect(fd, (struct sockaddr*)&address, sizeof address) < 0) {
    close(fd);
    return -1;
  }
  return fd;
}

static void serve(int client, const char* upstream_path) {
  int server = connect_to(upstream_path);
  if (server < 0) {
    perror("global_filter: the compositor");
    _exit(1);
  }
  static struct direction up, down;
  up = (struct direction){.from = client, .to = server, .client_to_server = 1};
  down = (struct direction){.from = server, .to = client, .client_to_server = 0};
  for (;;) {
    struct pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents && pump(&up) < 0) break;
    if (fds[1].revents && pump(&down) < 0) break;
  }
  _exit(0);
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr,
            "usage: global_filter LISTEN_SOCKET UPSTREAM_SOCKET [--client-side-decorations] "
            "INTERFACE...\n");
    return 2;
  }
  int first = 3;
  if (first < argc && strcmp(argv[first], "--client-side-decorations") == 0) {
    client_side_decorations = 1;
    ++first;
  }
  hidden_interfaces = argv + first;
  hidden_interface_count = argc - first;
  signal(SIGCHLD, SIG_IGN); /* the served clients' processes are reaped as they end */
  int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  struct sockaddr_un address = {.sun_family = AF_UNIX};
  if (listener < 0 || strlen(argv[1]) >= sizeof address.sun_path) return 1;
  strcpy(address.sun_path, argv[1]);
  unlink(argv[1]);
  if (bind(listener, (struct sockaddr*)&address, sizeof address) < 0 || listen(listener, 16) < 0) {
    perror("global_filter: listen");
    return 1;
  }
  printf("ready\n");
  fflush(stdout);
  const pid_t parent = getpid();
  for (;;) {
    int client = accept4(listener, NULL, NULL, SOCK_CLOEXEC);
    if (client < 0) {
      if (errno == EINTR) continue;
      perror("global_filter: accept");
      return 1;
    }
    pid_t child = fork();
    if (child == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(0);
      close(listener);
      serve(client, argv[2]);
    }
    close(client);
  }
}
