# Softens the block edges of strongly compressed video a little.
# {SOURCE} becomes the quoted media file, {PLUGS} this folder.
DirectShowSource({SOURCE})
Blur(0.3)
