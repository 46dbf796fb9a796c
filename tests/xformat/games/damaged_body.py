# A game whose last bytes are missing: the scrambled body is shorter than its stored
# length, so reading it fails and the runner says the data is corrupted.
GAME = {
    'id': 66,
    'rooms': [{'name': 'rm_main'}],
    'cut_end': 20,
}
