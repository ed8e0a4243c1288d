#!/usr/bin/env python3
"""The trainer's loss and gradient recomputed by torch's autograd, in float64.

Reads the problem that tests/tools/trainer_test.cpp writes (the network's weights and a batch
of samples) from the file named by the first argument and prints the summed loss and then
every weight's gradient, one line per part, in the order of the network's layout:
feature weights, feature biases, output weights, output bias.
"""
import sys

import torch


def main():
    with open(sys.argv[1]) as f:
        lines = f.read().splitlines()
    hidden, eval_scale, scale, lam = lines[0].split()
    hidden, eval_scale, scale, lam = int(hidden), float(eval_scale), float(scale), float(lam)

    def tensor(line):
        return torch.tensor([float(x) for x in line.split()], dtype=torch.float64,
                            requires_grad=True)

    feature_weights = tensor(lines[1])
    feature_biases = tensor(lines[2])
    output_weights = tensor(lines[3])
    output_bias = tensor(lines[4])
    rows = feature_weights.view(768, hidden)
    loss = torch.zeros((), dtype=torch.float64)
    for line in lines[5:]:
        fields = line.split()
        result, score, count = float(fields[0]), float(fields[1]), int(fields[2])
        ours = [int(x) for x in fields[3:3 + count]]
        theirs = [int(x) for x in fields[3 + count:3 + 2 * count]]
        a = torch.clamp(feature_biases + rows[ours].sum(0), 0, 1)
        b = torch.clamp(feature_biases + rows[theirs].sum(0), 0, 1)
        output = output_bias[0] + (a * output_weights[:hidden]).sum() + (
            b * output_weights[hidden:]).sum()
        predicted = torch.sigmoid(output * eval_scale / scale)
        target = lam * result + (1 - lam) * torch.sigmoid(torch.tensor(score / scale))
        loss = loss + (predicted - target) ** 2
    loss.backward()
    print(repr(loss.item()))
    for part in (feature_weights, feature_biases, output_weights, output_bias):
        print(" ".join(repr(x) for x in part.grad.tolist()))


if __name__ == "__main__":
    main()
