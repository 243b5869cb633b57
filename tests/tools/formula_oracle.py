#!/usr/bin/env python3
"""Checks the panels' formula compiler and evaluator against an evaluator of its own.

The evaluator below is written from the language's description alone: its tokens, its grammar
(operators of one level group from the right), its integer rules (32-bit wrap-around, a zero
divisor gives 2147483647, shift counts modulo 32), its error record (the first error at the
furthest position wins) and its limits (1024 code elements, a stack of 256 values). It builds a
tree instead of postfix code and shares nothing with the program.

It generates a few thousand texts (random trees over every operator, parentheses, conditionals,
decimal, hexadecimal and binary numbers, variables with random values, and damaged copies of
them), runs formula_eval on them and requires the same value, or the same rejection (message,
position and end position).

Usage: formula_oracle.py FORMULA_EVAL [CASES] [SEED]
"""
import random
import subprocess
import sys

OUT_OF_MEMORY = 29207
ILLEGAL_CHARACTER = 29208
PARAMETER_MISSING = 29209
MISSING_TRUE_CLAUSE = 29210
MISSING_COLON = 29211
COMPARISON_OPERAND = 29215
OPERATOR_OPERAND = 29216
UNARY_OPERAND = 29217
CLOSING_PARENTHESIS = 29219

MAX_ELEMENTS = 1024
STACK_SIZE = 256
INT_MAX = 2**31 - 1
INT_MIN = -(2**31)
SPACE = " \t\n\v\f\r"


def wrap(n):
    n &= 0xFFFFFFFF
    return n - 2**32 if n >= 2**31 else n


def truncating_div(a, b):
    q = abs(a) // abs(b)
    return q if (a < 0) == (b < 0) else -q


def binary(op, a, b):
    if op == "*":
        return wrap(a * b)
    if op == "/":
        return INT_MAX if b == 0 else wrap(truncating_div(a, b))
    if op == "%":
        return INT_MAX if b == 0 else wrap(a - truncating_div(a, b) * b)
    if op == "+":
        return wrap(a + b)
    if op == "-":
        return wrap(a - b)
    if op == "<<":
        return wrap(a << (b & 31))
    if op == ">>":
        return a >> (b & 31)
    if op in ("<", ">", "<=", ">=", "==", "!="):
        return int({"<": a < b, ">": a > b, "<=": a <= b, ">=": a >= b, "==": a == b, "!=": a != b}[op])
    if op == "&":
        return wrap(a & b)
    if op == "^":
        return wrap(a ^ b)
    if op == "|":
        return wrap(a | b)
    if op == "&&":
        return int(a != 0 and b != 0)
    if op == "||":
        return int(a != 0 or b != 0)
    raise ValueError(op)


def unary(op, a):
    return {"-": wrap(-a), "!": int(a == 0), "~": wrap(~a)}[op]


class Failure(Exception):
    pass


class Scanner:
    """Tokens over a str; positions are character offsets."""

    def __init__(self, text):
        self.text = text
        self.pos = 0
        self.token = None  # (kind, value, end) of the token looked at
        self.looked = False

    def look(self):
        if not self.looked:
            while self.pos < len(self.text) and self.text[self.pos] in SPACE:
                self.pos += 1
            self.token = self.scan(self.pos)
            self.looked = True
        return self.token

    def consume(self):
        tok = self.look()
        if tok:
            self.pos = tok[2]
        while self.pos < len(self.text) and self.text[self.pos] in SPACE:
            self.pos += 1
        self.token, self.looked = None, False

    def at_end(self):
        self.look()
        return self.pos >= len(self.text)

    def token_end(self):
        return self.token[2] if self.looked and self.token else -1

    def is_op(self, op):
        tok = self.look()
        return tok is not None and tok[0] == "op" and tok[1] == op

    def scan(self, p):
        t = self.text
        if p >= len(t):
            return None
        c = t[p]
        if c == "_" or c.isalpha():
            q = p
            while q < len(t) and q - p < 47 and (t[q] == "_" or t[q].isalpha() or t[q] in "0123456789"):
                q += 1
            return ("name", t[p:q], q)
        if c in "0123456789$#":
            return self.number(p)
        if c in ":?~()-+*/%^":
            return ("op", c, p + 1)
        if c in "!><&|=":
            pair = t[p:p + 2]
            if pair in ("==", "!=", "&&", "||", ">>", ">=", "<<", "<="):
                return ("op", pair, p + 2)
            return ("op", c, p + 1)
        return None

    def number(self, p):
        t = self.text
        base, prefixed = 10, True
        if t[p] in "$#":
            base, p = 16, p + 1
        elif t[p:p + 2] in ("0x", "0X"):
            base, p = 16, p + 2
        elif t[p:p + 2] in ("0b", "0B"):
            base, p = 2, p + 2
        else:
            prefixed = False
        q, sign = p, 1
        if prefixed:
            while q < len(t) and t[q] in SPACE:
                q += 1
            if q < len(t) and t[q] in "+-":
                sign = -1 if t[q] == "-" else 1
                q += 1
        digits = "0123456789abcdef"[:base]
        start, value = q, 0
        while q < len(t) and t[q].lower() in digits and t[q] in "0123456789abcdefABCDEF":
            value = value * base + digits.index(t[q].lower())
            q += 1
        if q == start:
            return ("num", 0, p)
        return ("num", max(INT_MIN, min(INT_MAX, sign * value)), q)


class ErrorRecord:
    def __init__(self):
        self.flag, self.message, self.pos, self.end = False, 0, -1, -1

    def report(self, scanner, message):
        pos = scanner.pos if scanner else -1
        if pos > self.pos:
            self.message, self.pos, self.end = message, pos, scanner.token_end()
        elif pos < 0 and not self.flag:
            self.message = message
        self.flag = True


LEVELS = [  # lowest precedence first
    (("||",), OPERATOR_OPERAND), (("&&",), OPERATOR_OPERAND), (("|",), OPERATOR_OPERAND),
    (("^",), OPERATOR_OPERAND), (("&",), OPERATOR_OPERAND), (("==", "!="), COMPARISON_OPERAND),
    ((">", "<", "<=", ">="), COMPARISON_OPERAND), (("<<", ">>"), OPERATOR_OPERAND),
    (("+", "-"), OPERATOR_OPERAND), (("*", "/", "%"), OPERATOR_OPERAND),
]


class Parser:
    """Builds a tree: ("num", v), ("var", NAME), ("un", op, x), ("bin", op, a, b), ("sel", c, t, f)."""

    def __init__(self, text, errors):
        self.s = Scanner(text)
        self.errors = errors
        self.elements = 0

    def fail(self, message=None):
        if message is not None:
            self.errors.report(self.s, message)
        raise Failure()

    def emit(self):
        if self.elements == MAX_ELEMENTS:
            self.fail(OUT_OF_MEMORY)
        self.elements += 1

    def text(self):
        try:
            tree = self.conditional()
        except Failure:
            self.fail(ILLEGAL_CHARACTER)
        if not self.s.at_end():
            self.fail(ILLEGAL_CHARACTER)
        return tree

    def conditional(self):
        cond = self.level(0)
        if not self.s.is_op("?"):
            return cond
        self.s.consume()
        try:
            when_true = self.conditional()
            if not self.s.is_op(":"):
                raise Failure()
            self.s.consume()
            try:
                when_false = self.conditional()
            except Failure:
                self.fail(MISSING_COLON)
        except Failure:
            self.fail(MISSING_TRUE_CLAUSE)
        self.emit()
        return ("sel", cond, when_true, when_false)

    def level(self, n):
        if n == len(LEVELS):
            return self.unary()
        ops, message = LEVELS[n]
        left = self.level(n + 1)
        for op in ops:
            if self.s.is_op(op):
                self.s.consume()
                try:
                    right = self.level(n)
                except Failure:
                    self.fail(message)
                self.emit()
                return ("bin", op, left, right)
        return left

    def unary(self):
        for op in "-!~":
            if self.s.is_op(op):
                self.s.consume()
                try:
                    operand = self.unary()
                except Failure:
                    self.fail(UNARY_OPERAND)
                self.emit()
                return ("un", op, operand)
        return self.primary()

    def primary(self):
        tok = self.s.look()
        if tok and tok[0] in ("name", "num"):
            self.s.consume()
            self.emit()
            return ("var", tok[1].upper()) if tok[0] == "name" else ("num", tok[1])
        if not self.s.is_op("("):
            raise Failure()
        self.s.consume()
        try:
            inner = self.conditional()
            if not self.s.is_op(")"):
                raise Failure()
        except Failure:
            self.fail(CLOSING_PARENTHESIS)
        self.s.consume()
        return inner


def fold(tree):
    """Constant sub-trees without a conditional become one constant."""
    kind = tree[0]
    if kind == "un":
        x = fold(tree[2])
        return ("num", unary(tree[1], x[1])) if x[0] == "num" else ("un", tree[1], x)
    if kind == "bin":
        a, b = fold(tree[2]), fold(tree[3])
        if a[0] == "num" and b[0] == "num":
            return ("num", binary(tree[1], a[1], b[1]))
        return ("bin", tree[1], a, b)
    if kind == "sel":
        return ("sel", fold(tree[1]), fold(tree[2]), fold(tree[3]))
    return tree


def stack_depth(tree):
    """Values on the stack at the deepest point of running the tree's postfix code."""
    kind = tree[0]
    if kind in ("num", "var"):
        return 1
    if kind == "un":
        return stack_depth(tree[2])
    if kind == "bin":
        return max(stack_depth(tree[2]), 1 + stack_depth(tree[3]))
    return max(stack_depth(tree[1]), 1 + stack_depth(tree[2]), 2 + stack_depth(tree[3]))


def value(tree, variables):
    kind = tree[0]
    if kind == "num":
        return tree[1]
    if kind == "var":
        return variables.get(tree[1], 0)
    if kind == "un":
        return unary(tree[1], value(tree[2], variables))
    if kind == "bin":
        return binary(tree[1], value(tree[2], variables), value(tree[3], variables))
    c, t, f = (value(x, variables) for x in tree[1:])
    return t if c != 0 else f


def expected(text, variables):
    """What the program must print for text with the variables (upper-case names) set."""
    if text.strip(SPACE) == "":
        return "ERR %d -1 -1" % PARAMETER_MISSING
    errors = ErrorRecord()
    try:
        tree = Parser(text, errors).text()
    except Failure:
        return "ERR %d %d %d" % (errors.message, errors.pos, errors.end)
    tree = fold(tree)
    if tree[0] not in ("num", "var") and stack_depth(tree) >= STACK_SIZE:
        return "FAIL"
    return "OK %d" % value(tree, variables)


NAMES = ["a", "B", "vol", "VOL", "Pan", "_x1", "Track3Хор", "ёж", "ЁЖ", "n" * 47]
BINARY_OPS = ["||", "&&", "|", "^", "&", "==", "!=", ">", "<", "<=", ">=", "<<", ">>", "+", "-", "*", "/", "%"]


def random_number(rng):
    magnitude = rng.choice([0, 1, 2, 7, 31, 32, 255, 2**31 - 1, 2**31, 2**32 - 1, 2**40, rng.randrange(2**33)])
    form = rng.randrange(6)
    if form == 0:
        return str(magnitude)
    sign = rng.choice(["", "", "-", "+", " -", " "])
    if form == 5:
        return rng.choice(["0b", "0B"]) + sign + format(magnitude, "b")
    digits = format(magnitude, rng.choice(["x", "X"]))
    return rng.choice(["$", "#", "0x", "0X"]) + sign + digits


def random_tree(rng, depth):
    if depth <= 0 or rng.random() < 0.2:
        return [rng.choice(NAMES)] if rng.random() < 0.5 else [random_number(rng)]
    shape = rng.random()
    if shape < 0.15:
        tokens = [rng.choice("-!~")] + random_tree(rng, depth - 1)
    elif shape < 0.3:
        tokens = random_tree(rng, depth - 1) + ["?"] + random_tree(rng, depth - 1) + [":"] + random_tree(rng, depth - 1)
    else:
        tokens = random_tree(rng, depth - 1) + [rng.choice(BINARY_OPS)] + random_tree(rng, depth - 1)
    return ["("] + tokens + [")"] if rng.random() < 0.3 else tokens


def join(rng, tokens):
    text = ""
    for token in tokens:
        word = text and (text[-1].isalnum() or text[-1] in "_$#") and (token[0].isalnum() or token[0] in "_$#")
        text += (" " if word else rng.choice(["", " ", "  "])) + token
    return text


def damaged(rng, text):
    if not text:
        return text
    i = rng.randrange(len(text))
    return rng.choice([text[:i] + text[i + 1:], text[:i] + rng.choice("()?:-+,=<$x0 ") + text[i:], text[:i]])


def random_case(rng):
    shape = rng.random()
    if shape < 0.03:
        # A long right-grouped chain: deep on the stack, and past the element limit at times.
        tokens, op = [rng.choice(NAMES)], rng.choice(BINARY_OPS)
        for _ in range(rng.randrange(200, 700)):
            tokens += [op, rng.choice(NAMES + ["1", "2"])]
        text = join(rng, tokens)
    else:
        text = join(rng, random_tree(rng, rng.randrange(1, 7)))
    if rng.random() < 0.2:
        text = damaged(rng, text)
    variables = {}
    for name in NAMES:
        variables[name.upper()] = rng.choice([0, 1, -1, 2, 5, 127, INT_MAX, INT_MIN, rng.randrange(INT_MIN, INT_MAX)])
    return text, variables


def main():
    tool = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 4000
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 161)
    cases = [random_case(rng) for _ in range(count)]
    cases += [(text, {}) for text in ["10 - 3 - 2", "a ? b : c ? d : e", "$FFFFFFFF", "0b102", "", "Count ="]]
    lines = []
    for text, variables in cases:
        assignments = " ".join("%s=%d" % (name, v) for name, v in variables.items())
        lines.append(assignments + "\t" + text)
    result = subprocess.run([tool], input="\n".join(lines) + "\n", capture_output=True, text=True, encoding="utf-8")
    if result.returncode != 0:
        sys.exit("formula_eval failed: " + result.stderr)
    answers = result.stdout.splitlines()
    if len(answers) != len(cases):
        sys.exit("formula_eval answered %d of %d cases" % (len(answers), len(cases)))
    failures = 0
    kinds = {}
    for (text, variables), answer in zip(cases, answers):
        want = expected(text, variables)
        kinds[want.split()[0]] = kinds.get(want.split()[0], 0) + 1
        if answer != want:
            failures += 1
            if failures <= 20:
                print("text %r\n  program: %s\n  oracle:  %s" % (text, answer, want))
    print("%d cases (%s), %d disagreements" % (len(cases), ", ".join("%s %d" % kv for kv in sorted(kinds.items())), failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
