"""Starting and stopping the helper processes of a test by their process ids."""

import os
import signal
import subprocess


def run(args, env=None, timeout=60, **kwargs):
    return subprocess.run(
        args,
        env=env,
        timeout=timeout,
        check=True,
        stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        text=True,
        **kwargs,
    ).stdout


class Processes:
    """The processes a game started, each in a session of its own, so that stopping
    one by its id also stops what it spawned."""

    def __init__(self):
        self.started = []

    def start(self, args, env, log_path, cwd=None, **kwargs):
        with open(log_path, "ab") as out:
            process = subprocess.Popen(
                args,
                env=env,
                cwd=cwd,
                stdin=subprocess.DEVNULL,
                stdout=out,
                stderr=subprocess.STDOUT,
                start_new_session=True,
                **kwargs,
            )
        self.started.append(process)
        return process

    def stop(self, process):
        if process.poll() is None:
            _signal_and_wait(process, signal.SIGTERM)
        _signal_and_wait(process, signal.SIGKILL)

    def stop_all(self):
        for process in reversed(self.started):
            self.stop(process)
        self.started.clear()


def _signal_and_wait(process, sig):
    """Sends the signal to the process's group and waits up to 5 s for the process to end."""
    try:
        os.killpg(process.pid, sig)
    except ProcessLookupError:
        pass
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        pass
