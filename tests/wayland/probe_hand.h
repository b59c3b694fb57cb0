/* The pointer probe's hand: how it moves the seat's pointer and presses its buttons, through
 * whichever protocol for input of a program's own the compositor offers. */
#ifndef PKTN_PROBE_HAND_H
#define PKTN_PROBE_HAND_H

#include <stdint.h>

struct wl_registry;
struct wl_seat;

/* Binds the global if it is the hand's; returns whether it was. */
int hand_bind(struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
/* Whether the compositor offered the hand's global. */
int hand_found(void);
/* The protocol's name, for the probe's complaint when it is missing. */
const char* hand_protocol(void);
/* Makes the pointer on the seat, on a screen of this size in the compositor's pixels. */
void hand_start(struct wl_seat* seat, int screen_width, int screen_height);
void hand_move(int x, int y);
/* code: a button of linux/input-event-codes.h. */
void hand_button(unsigned code, int pressed);
/* Ends one move or press: the compositor handles what came since the last. */
void hand_frame(void);

#endif
